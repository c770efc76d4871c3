/*
 * Lays out the text box, topic row, foot note and publish button from top to bottom and keeps them
 * in step with what the user enters. Edits pass through the length limit, update the countdown and
 * are reported as a state number to the block given to textViewEdit. A new choice of topics
 * resizes the topic row and moves what lies below it; the layout pass then fits the view's height
 * to the button and reports the frame through aBlock. initMainView has to run before the other
 * methods, as they use the elements it creates.
 */
#include "circle/publish/JobPublishStateMainView.h"

#include "net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "circle/support/CircleTextLimit.h"
#include "circle/topic/JobTopicMainViewController.h"
#include "circle/topic/JobTopicTagView.h"
#include "foundation/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

#include <algorithm>
#include <cstdio>

namespace {

ui::Color softGrey() { return ColorAdditions::colorWithStringColorAlpha("#a4a5a6", 1); }

// The view is half a point high and its border of the same width, in the separator colour, is what
// draws the line.
std::shared_ptr<ui::View> separator(double y, double width) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, width, 0.5});
    line->layer().setBorderWidth(0.5);
    line->layer().setBorderColor(ColorAdditions::imSepLineColor());
    return line;
}

}  // namespace

JobPublishStateMainView::JobPublishStateMainView(const ui::Rect& frame) : ui::View(frame) {}

// Used by closures that the view's own children or screens hold, where a strong pointer could keep
// the view alive in a cycle.
std::weak_ptr<JobPublishStateMainView> JobPublishStateMainView::weakSelf() {
    return std::static_pointer_cast<JobPublishStateMainView>(shared_from_this());
}

// Needs a view already owned by a shared pointer, because shared_from_this throws otherwise. The
// publish button comes last, being placed from the foot note's frame, which in turn is placed from
// the topic row's.
void JobPublishStateMainView::initMainView() {
    const double w = frame().width();
    setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    addSubview(separator(9, w));
    auto strip = std::make_shared<ui::View>(ui::Rect{0, 10, w, 165});
    strip->setBackgroundColor(ui::Color::whiteColor());
    addSubview(strip);

    textView = std::make_shared<ui::TextView>(ui::Rect{10, 10, w - 20, 165});
    textView->setFont(FontAdditions::im26pxFont());
    textView->setBackgroundColor(ui::Color::whiteColor());
    textView->delegate = std::static_pointer_cast<JobPublishStateMainView>(shared_from_this());
    addSubview(textView);
    // Leaves 7 points on either side of the placeholder: at a view width of 375 the text box is
    // 355 wide and the placeholder 341.
    const double textWidth = textView->frame().width() - 14;
    placeholder_ = std::make_shared<ui::Label>();
    placeholder_->setText(kPlaceholder);
    placeholder_->setFont(FontAdditions::im26pxFont());
    placeholder_->setTextColor(softGrey());
    placeholder_->setNumberOfLines(0);
    placeholder_->setUserInteractionEnabled(false);
    const double measured =
        StringSizeAdditions::textHeightWithFontWithFontSizeWidth(kPlaceholder, FontAdditions::im26pxFont(),
                                                                 static_cast<float>(textWidth));
    // The measured height is capped at 60 and then given 2 spare points: 31 becomes 33, and 80
    // becomes 62.
    placeholder_->setFrame({7, 6, textWidth, std::min(measured, 60.0) + 2});
    textView->addSubview(placeholder_);
    counter_ = std::make_shared<ui::Label>();
    counter_->setFrame({textView->frame().width() - 65, textView->frame().height() - 21, 50, 16});
    counter_->setFont(FontAdditions::im26pxFont());
    counter_->setTextAlignment(ui::TextAlignment::Right);
    counter_->setTextColor(softGrey());
    counter_->setText("200");
    textView->addSubview(counter_);

    addSubview(separator(175, w));
    addSubview(separator(184, w));

    topicRow_ = std::make_shared<ui::View>(ui::Rect{0, 185, w, 55});
    topicRow_->setBackgroundColor(ui::Color::whiteColor());
    topicTitle_ = std::make_shared<ui::Label>();
    topicTitle_->setFrame({15, 0, w - 30, 25});
    topicTitle_->setText("添加话题");
    topicTitle_->setFont(FontAdditions::im26pxFont());
    topicTitle_->setTextColor(ColorAdditions::imNmlFontColor());
    topicRow_->addSubview(topicTitle_);
    topicHint_ = std::make_shared<ui::Label>();
    topicHint_->setFrame({15, 25, w - 30, 22});
    topicHint_->setText("最多3个话题");
    topicHint_->setFont(FontAdditions::im28pxFont());
    topicHint_->setTextColor(softGrey());
    topicRow_->addSubview(topicHint_);
    arrow_ = std::make_shared<ui::Button>();
    arrow_->setImage(ui::Image::named("RightOrangeArrow"));
    arrow_->setUserInteractionEnabled(false);
    arrow_->setFrame({w - 23, 0, 10, 55});
    topicRow_->addSubview(arrow_);
    // Starts with no height and hidden; refreshViewWithTopicArray measures and shows it once there
    // are topics. It takes no touches itself, so the row's tap stays the way to change the choice.
    topicContainerView = std::make_shared<JobTopicContainerView>(ui::Rect{0, 17, w - 20, 0});
    topicContainerView->verSpace = 5;
    topicContainerView->horSpace = 15;
    topicContainerView->isShowDeleteBtn = false;
    topicContainerView->isTopicBtnEnabled = false;
    topicContainerView->setUserInteractionEnabled(false);
    topicContainerView->setHidden(true);
    topicRow_->addSubview(topicContainerView);
    topicRowLine_ = separator(54, w);
    topicRow_->addSubview(topicRowLine_);
    auto weak = weakSelf();
    // The row keeps this closure and the view keeps the row, so capturing the view strongly would
    // stop it from ever being released.
    topicRow_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->openTopicScreen();
    }));
    addSubview(topicRow_);

    foot_ = std::make_shared<ui::Label>();
    foot_->setFrame({15, topicRow_->frame().maxY() + 10, w - 30, 20});
    foot_->setText("注：图片和文字至少填写一项。");
    foot_->setFont(FontAdditions::im26pxFont());
    foot_->setTextColor(softGrey());
    addSubview(foot_);

    pubButton = ButtonAdditions::imButtonWithYellowColor();
    pubButton->setFrame({20, foot_->frame().maxY() + 20, w - 40, 44});
    pubButton->setTitle("发布");
    addSubview(pubButton);
    setNeedsLayout();
}

void JobPublishStateMainView::textViewEdit(std::function<void(int)> block) {
    // A later block replaces the earlier one, so there is a single listener at a time.
    if (block) editBlock_ = std::move(block);
}

void JobPublishStateMainView::raise(int state) {
    if (editBlock_) editBlock_(state);
}

void JobPublishStateMainView::layoutSubviews() {
    // The button exists only once initMainView has built everything, so an earlier layout pass has
    // nothing to measure.
    if (!pubButton) return;
    ui::Rect f = frame();
    // The height follows the button's bottom edge. With the 55-point row at 185, the note ends at
    // 270 and the button at 334, which makes the view 344 high. The frame is set only when the
    // height differs, so a settled layout does not change it again.
    const double height = pubButton->frame().maxY() + 10;
    if (f.size.height != height) {
        f.size.height = height;
        setFrame(f);
    }
    if (aBlock) aBlock(frame());
}

bool JobPublishStateMainView::overInputLength(const std::optional<std::string>& text, size_t maxLength) {
    // A missing text is not over the limit, nor is one of exactly maxLength.
    return text && CircleTextLimit::length(*text) > maxLength;
}

// Judges an edit before it is applied; returning false keeps the text view from applying it. With
// 198 units of which 1 is selected, pasting 5 would give 198 - 1 + 5 = 202, so the fitted text is
// set here and the edit itself is refused.
bool JobPublishStateMainView::shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) {
    const std::string current = view.text();
    const size_t length = CircleTextLimit::length(current);
    // The clamp keeps the unsigned subtraction below from wrapping round when the range reaches
    // past the end of the text.
    const size_t replaced = std::min(range.length, length);
    if (length - replaced + CircleTextLimit::length(replacement) > kMaxLength) {
        view.setText(CircleTextLimit::fitReplacement(current, range.location, replaced, replacement, kMaxLength));
        if (!view.text().empty()) placeholder_->setHidden(true);
        // The placeholder and countdown are brought up to date by hand, because the refused edit
        // is not applied by the text view.
        refreshCountLable(CircleTextLimit::length(view.text()));
        // The cut changed the text: the screen hears it as an edit.
        if (view.text() != current) raise(1);
        return false;
    }
    // A line break entered alone closes the keyboard and is not inserted. One inside a longer
    // replacement passes as ordinary text.
    if (replacement == "\n") {
        view.resignFirstResponder();
        return false;
    }
    return true;
}

void JobPublishStateMainView::textViewDidChange(ui::TextView& view) {
    placeholder_->setHidden(!view.text().empty());
    raise(1);
    refreshCountLable(CircleTextLimit::length(view.text()));
    // Catches text that became too long without being stopped in shouldChangeText. The countdown
    // set just before stays right after the cut: 205 units already show "0", as do the 200 that
    // remain.
    if (overInputLength(view.text(), kMaxLength)) view.setText(CircleTextLimit::prefix(view.text(), kMaxLength));
}

void JobPublishStateMainView::textViewDidBeginEditing(ui::TextView&) { raise(0); }

void JobPublishStateMainView::textViewDidEndEditing(ui::TextView& view) {
    if (view.text().empty()) placeholder_->setHidden(false);
    raise(2);
}

void JobPublishStateMainView::refreshCountLable(size_t length) {
    // Handling 200 and above first keeps the unsigned subtraction in the other branch from going
    // below zero. A length of 150 shows "50"; 200 shows a red "0".
    if (length >= kMaxLength) {
        counter_->setText("0");
        counter_->setTextColor(ColorAdditions::imQvRedColor());
    } else {
        counter_->setText(std::to_string(static_cast<int>(kMaxLength - length)));
        counter_->setTextColor(ColorAdditions::imLightGrayColor());
    }
}

void JobPublishStateMainView::openTopicScreen() {
    JobReport::jobPUReportWithDictionary("tjob_quanz_fdt_ht_click", fd::Value());
    auto screen = std::make_shared<JobTopicMainViewController>();
    screen->setSelectArray(topicArray);
    auto weak = weakSelf();
    screen->confirmBlock = [weak](std::shared_ptr<JobTopicList> topics) {
        // Confirming without a list clears the choice, as an empty list would.
        if (auto self = weak.lock()) self->refreshViewWithTopicArray(topics ? *topics : JobTopicList{});
    };
    auto owner = currentViewController.lock();
    // Without a screen or a navigation controller nothing is pushed, and the new topic screen is
    // released.
    if (owner && owner->navigationController()) owner->navigationController()->pushViewController(screen, true);
}

void JobPublishStateMainView::refreshViewWithTopicArray(const JobTopicList& topics) {
    // The contents are replaced rather than the pointer, so other holders of topicArray see the
    // new choice. The address check skips copying the list onto itself.
    if (&topics != topicArray.get()) *topicArray = topics;
    const double w = frame().width();
    ui::Rect row = topicRow_->frame();
    if (!topicArray->empty()) {
        topicContainerView->setHidden(false);
        topicContainerView->setFrame({0, 17, w - 20, topicContainerView->frame().height()});
        // The container has its current width before it is measured, and the measured height is
        // then put into its frame. A height of 60 makes the row 77, so it ends at 262, the note at
        // 292, the button at 356 and the view at 366.
        const double h = topicContainerView->getViewHeightWithArray(*topicArray);
        topicContainerView->setFrame({0, 17, w - 20, h});
        row.size.height = h + 17;
        topicHint_->setHidden(true);
    } else {
        topicContainerView->setHidden(true);
        topicHint_->setHidden(false);
        // The height initMainView gave the empty row, so clearing the topics brings back the first
        // layout.
        row.size.height = 55;
    }
    topicRow_->setFrame(row);
    arrow_->setFrame({w - 23, 0, 10, row.size.height});
    topicRowLine_->setFrame({0, row.size.height - 1, w, 0.5});
    foot_->setFrame({15, row.maxY() + 10, w - 30, 20});
    pubButton->setFrame({20, foot_->frame().maxY() + 20, w - 40, 44});
    setNeedsLayout();
    // Forces the layout now, so the view's new height and the aBlock call are done before this
    // method returns.
    layoutIfNeeded();
}
