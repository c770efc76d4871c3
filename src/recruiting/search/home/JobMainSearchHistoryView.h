#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "recruiting/search/JobSearchCustomBlackView.h"

#include <memory>
#include <string>
#include <vector>

class JobMainSearchViewController;

// "最近搜索" and up to three recent searches as buttons, newest first; hidden and 0 high while
// there is none. A tap on the view (not on an entry) closes the keyboard through the home.
class JobMainSearchHistoryView : public JobSearchCustomBlackView {
public:
    using JobSearchCustomBlackView::JobSearchCustomBlackView;
    static constexpr double kHeight = 78;

    static std::shared_ptr<JobMainSearchHistoryView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobMainSearchHistoryView"; }

    void setMainSearchViewCtr(std::weak_ptr<JobMainSearchViewController> home) { mainSearchViewCtr = std::move(home); }
    double searchHeight() const { return entryButtons.empty() ? 0 : kHeight; }
    // Stores a usable text as the newest recent search and redraws.
    void insertSearchText(const std::string& text);
    void entryClicked(const std::string& title);

    std::weak_ptr<JobMainSearchViewController> mainSearchViewCtr;
    std::shared_ptr<ui::Label> titleLabel;
    std::vector<std::shared_ptr<ui::Button>> entryButtons;

    void layoutSubviews() override;

private:
    void redraw();
};
