/*
 * Shows praise and comment totals with a badge for unread ones, and makes the whole bar one
 * button. The totals come in through updateDataWithPraiseNumCommentNum and then move one at a time
 * through addCountWithTypeIsSelfAction. The badge has another source, the summary stored by
 * JobCircleManage, so that summary has to be up to date before updateUnReadTipContStr is called.
 */
#include "circle/feed/JobCircleTopTipView.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "circle/manage/JobCircleManage.h"
#include "foundation/Value.h"
#include "ui/Image.h"

JobCircleTopTipView::JobCircleTopTipView(const ui::Rect& frame)
    : ui::View(frame),
      praiseLabel_(std::make_shared<ui::Label>()),
      commentLabel_(std::make_shared<ui::Label>()),
      tipsLabel_(std::make_shared<ui::Label>()),
      rowView_(std::make_shared<ui::ImageView>()),
      button_(std::make_shared<ui::Button>()) {
    const double w = frame.size.width, h = frame.size.height;
    const auto grey = ColorAdditions::colorWithStringColorAlpha("#808080", 1);
    setBackgroundColor(ui::Color::rgba(237 / 255.0, 239 / 255.0, 241 / 255.0));
    praiseLabel_->setFrame({15, 10, (w - 30) / 2 - 10, 20});
    praiseLabel_->setFont(ui::Font::systemFont(14));
    praiseLabel_->setTextColor(grey);
    praiseLabel_->setText("您累计获得赞：-个");
    commentLabel_->setFrame({praiseLabel_->frame().maxX() + 10, 10, w / 2 - 80, 20});
    commentLabel_->setFont(ui::Font::systemFont(13));
    commentLabel_->setTextColor(grey);
    commentLabel_->setText("评论：-个");
    tipsLabel_->setFrame({w - 50, (h - 17) / 2, 17, 17});
    // Half of the 17-point side, which together with clipping makes the badge a circle.
    tipsLabel_->layer().setCornerRadius(8.5);
    tipsLabel_->setClipsToBounds(true);
    tipsLabel_->setTextColor(ui::Color::whiteColor());
    tipsLabel_->setFont(ui::Font::systemFont(13));
    tipsLabel_->setTextAlignment(ui::TextAlignment::Center);
    tipsLabel_->setBackgroundColor(ui::Color::red());
    rowView_->setFrame({w - 25, (h - 12) / 2, 10, 12});
    rowView_->setImage(ui::Image::named("RightArrow"));
    // Covers the bar and is added last, so it lies over the labels and takes the taps.
    button_->setFrame(bounds());
    button_->setAccessibilityLabel("circle_tip_bar");
    button_->addTarget(this, [this](ui::Control&) { clickAciton(); }, ui::TouchUpInside);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{praiseLabel_, commentLabel_, tipsLabel_,
                                                                            rowView_, button_})
        addSubview(view);
}

// A negative number is shown as 0 but stored as it is: a praise total of -1 reads 0, and the next
// praise brings the stored count to 0.
void JobCircleTopTipView::updateDataWithPraiseNumCommentNum(const std::string& praise, const std::string& comment) {
    const int64_t p = ValueReading::textLongLongValue(praise), c = ValueReading::textLongLongValue(comment);
    praiseLabel_->setText("您累计获得赞：" + (p < 0 ? std::string("0") : praise) + "个");
    commentLabel_->setText("评论：" + (c < 0 ? std::string("0") : comment) + "个");
    commentCount = c;
    praiseCount = p;
}

// No stored summary counts as 0 and hides the badge; 2 comments and 3 praises show 5.
void JobCircleTopTipView::updateUnReadTipContStr() {
    int64_t n = 0;
    if (auto summary = JobCircleManage::getMyJobCircleData())
        n = ValueReading::textIntValue(summary->commentnum.value_or("")) +
            ValueReading::textIntValue(summary->praisenum.value_or(""));
    tipsLabel_->setHidden(n == 0);
    if (n != 0) tipsLabel_->setText(std::to_string(n));
}

void JobCircleTopTipView::showPraise() {
    praiseLabel_->setText("您累计获得赞：" + std::to_string(praiseCount < 0 ? 0 : praiseCount) + "个");
}

// An unknown type changes nothing and leaves the badge alone. A cancelled praise can take
// praiseCount below 0, since showPraise limits the text and not the count.
void JobCircleTopTipView::addCountWithTypeIsSelfAction(const std::string& type, bool isSelfAction) {
    if (type == "comment") {
        ++commentCount;
        commentLabel_->setText("评论：" + std::to_string(commentCount) + "个");
        JobReport::jobPUReportWithDictionary("tjob_quanz_spl", fd::Value());
    } else if (type == "praise") {
        ++praiseCount;
        showPraise();
    } else if (type == "cancel") {
        --praiseCount;
        showPraise();
    } else {
        return;
    }
    if (!isSelfAction) updateUnReadTipContStr();
}

void JobCircleTopTipView::clickAciton() {
    if (clickBlock) clickBlock();
}
