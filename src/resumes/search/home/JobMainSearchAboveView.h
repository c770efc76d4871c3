#pragma once

#include "ui/Label.h"
#include "resumes/search/JobSearchCustomBlackView.h"

#include <memory>
#include <string>

class JobMainSearchViewController;

// The search home's balance strip: two captions, each followed by its value, one in each half. A tap on it
// closes the keyboard through the home.
class JobMainSearchAboveView : public JobSearchCustomBlackView {
public:
    using JobSearchCustomBlackView::JobSearchCustomBlackView;
    static std::shared_ptr<JobMainSearchAboveView> initWithFrame(const ui::Rect& frame);
    std::string typeName() const override { return "JobMainSearchAboveView"; }

    void reSetPointShowTextPointTextLeftMoneyShowTextLeftMoneyText(const std::string& pointShowText,
                                                                   const std::string& pointText,
                                                                   const std::string& leftMoneyShowText,
                                                                   const std::string& leftMoneyText);
    void setPointTextLeftMoneyText(const std::string& pointText, const std::string& leftMoneyText);

    std::shared_ptr<ui::Label> pointNumShowLb, pointNumLb, leftMoneyShowLb, leftMoneyLb;
    std::shared_ptr<ui::View> bottomLine, middleLine;

    void layoutSubviews() override;
};
