#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// The 40-point bar over the feed: the praise and comment totals of the user's posts and a badge
// with the new ones not yet seen.
class JobCircleTopTipView : public ui::View {
public:
    explicit JobCircleTopTipView(const ui::Rect& frame);
    std::string typeName() const override { return "JobCircleTopTipView"; }

    // Values as the feed reply gives them (texts or numbers).
    void updateDataWithPraiseNumCommentNum(const std::string& praise, const std::string& comment);
    void updateUnReadTipContStr();
    // "comment", "praise" or "cancel"; the badge is refreshed unless it was the user's own action.
    void addCountWithTypeIsSelfAction(const std::string& type, bool isSelfAction);
    void clickAciton();

    std::function<void()> clickBlock;
    int64_t praiseCount = 0;
    int64_t commentCount = 0;

    ui::Label& praiseLabel() { return *praiseLabel_; }
    ui::Label& commentLabel() { return *commentLabel_; }
    ui::Label& tipsLabel() { return *tipsLabel_; }
    ui::Button& button() { return *button_; }

private:
    void showPraise();
    std::shared_ptr<ui::Label> praiseLabel_, commentLabel_, tipsLabel_;
    std::shared_ptr<ui::ImageView> rowView_;
    std::shared_ptr<ui::Button> button_;
};
