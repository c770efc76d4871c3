#pragma once

#include "ui/Button.h"
#include "ui/Label.h"
#include "resumes/search/JobSearchCustomBlackView.h"

#include <memory>
#include <string>
#include <vector>

class JobMainSearchViewController;

// "热门简历" and the twelve hot words in three columns of 45-point rows. A tap on the view
// (not on a word) closes the keyboard through the home.
class JobMainSearchBottomView : public JobSearchCustomBlackView {
public:
    using JobSearchCustomBlackView::JobSearchCustomBlackView;
    static constexpr double kRowHeight = 45, kTitleHeight = 30, kHeight = 220;
    static const std::vector<std::string>& hotWords();

    static std::shared_ptr<JobMainSearchBottomView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobMainSearchBottomView"; }

    void setMainSearchViewCtr(std::weak_ptr<JobMainSearchViewController> home) { mainSearchViewCtr = std::move(home); }
    double bottomHeight() const;
    void wordClicked(const std::string& word);

    std::weak_ptr<JobMainSearchViewController> mainSearchViewCtr;
    std::shared_ptr<ui::Label> titleLabel;
    std::vector<std::shared_ptr<ui::Button>> wordButtons;
    std::vector<std::shared_ptr<ui::View>> lines;

    void layoutSubviews() override;
};
