#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "resumes/search/JobSearchCustomBlackView.h"
#include "resumes/search/home/JobSearchHistoryManager.h"

#include <memory>
#include <string>
#include <vector>

class JobMainSearchViewController;

// "最近搜索" over the three newest searches, side by side; hidden and 0 high while there is
// none. A tap on the view (not on an entry) closes the keyboard through the home.
class JobMainSearchHistoryView : public JobSearchCustomBlackView {
public:
    using JobSearchCustomBlackView::JobSearchCustomBlackView;
    static constexpr double kTitleHeight = 30, kEntryHeight = 45;
    static constexpr int kFirstEntryTag = 1000;

    static std::shared_ptr<JobMainSearchHistoryView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobMainSearchHistoryView"; }

    void setMainSearchViewCtr(std::weak_ptr<JobMainSearchViewController> home) { mainSearchViewCtr = std::move(home); }
    double searchHeight() const { return searchHeight_; }
    // Stores a usable text as the newest recent search and redraws; ignores anything else.
    void insertSearchText(const std::string& text);
    // Redraws from the store.
    void refreshViewWithData();
    void entryClicked(const std::string& title);

    std::weak_ptr<JobMainSearchViewController> mainSearchViewCtr;
    JobSearchHistoryManager jobSearchManger;
    double offsetY = kTitleHeight;
    std::shared_ptr<ui::Label> titleLabel;
    // Tags 1000, 1001, 1002; those without an entry hidden.
    std::vector<std::shared_ptr<ui::Button>> entryButtons;
    std::vector<std::shared_ptr<ui::View>> lines;

    void layoutSubviews() override;

private:
    double searchHeight_ = 0;
};
