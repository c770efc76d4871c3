/*
 * Grows, lifts and closes a comment bar as the user types and the keyboard comes and goes. Text
 * edits pass through the text view's callbacks to fitText, which resizes the bar upwards from a
 * fixed bottom edge. Keyboard notifications store the height and duration with which beganEditing
 * and endedEditing slide the bar by a transform, and autoResizeOnKeyboardVisibilityChanged decides
 * whether that slide happens. Sending and tapping the dim view both end in disappear, which tells
 * the delegate that the bar is closing.
 */
#include "circle/feed/JobCircleReplyInputView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "circle/support/CircleLayout.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "ui/GestureRecognizer.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kTopGap = 8.0;
constexpr double kRestHeight = 44;
constexpr double kMaxHeight = 78;
}  // namespace

// The text view's delegate and the tap handler need a shared pointer to the bar, which does not
// exist until the constructor has returned, so both are wired here. A null aboveView leaves the
// dim view without a parent.
std::shared_ptr<JobCircleReplyInputView> JobCircleReplyInputView::create(const ui::Rect& frame, ui::View* aboveView) {
    auto bar = std::shared_ptr<JobCircleReplyInputView>(new JobCircleReplyInputView(frame));
    bar->textView_->delegate = bar;
    bar->tapView_ = std::make_shared<ui::View>(ui::Rect{0, 0, frame.size.width, ui::Screen::main().size().height});
    bar->tapView_->setBackgroundColor(ui::Color::black());
    bar->tapView_->setHidden(true);
    // The bar owns the dim view, which holds this handler, so a strong pointer here would form a
    // cycle and keep the bar alive.
    std::weak_ptr<JobCircleReplyInputView> weak = bar;
    bar->tapView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = weak.lock()) self->disappear();
    }));
    bar->tapView_->setAccessibilityLabel("circle_reply_dim");
    if (aboveView) aboveView->addSubview(bar->tapView_);
    return bar;
}

JobCircleReplyInputView::JobCircleReplyInputView(const ui::Rect& frame)
    : ui::View(frame),
      textView_(std::make_shared<ui::TextView>()),
      lblPlaceholder_(std::make_shared<ui::Label>()),
      sendButton_(std::make_shared<ui::Button>()),
      inputBackgroundView_(std::make_shared<ui::ImageView>()),
      topLine_(std::make_shared<ui::ImageView>()),
      textViewBackgroundView_(std::make_shared<ui::TextField>()) {
    const double w = CircleLayout::screenWidth();
    setBackgroundColor(ui::Color::whiteColor());
    inputBackgroundView_->setBackgroundColor(ui::Color::clear());
    topLine_->setBackgroundColor(ui::Color::rgba(227 / 255.0, 227 / 255.0, 229 / 255.0));
    textViewBackgroundView_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    textViewBackgroundView_->setEnabled(false);
    textViewBackgroundView_->setUserInteractionEnabled(false);
    textView_->setFrame({5, kTopGap, w - 75, 26});
    textView_->setFont(ui::Font::systemFont(15));
    textView_->setBackgroundColor(ui::Color::clear());
    textView_->setTextContainerInset({4, 3, 4, 5});
    textView_->setAccessibilityLabel("circle_reply_text");
    lblPlaceholder_->setFrame({8, kTopGap + 2, 230, 20});
    lblPlaceholder_->setFont(ui::Font::systemFont(15));
    lblPlaceholder_->setTextColor(ui::Color::lightGray());
    lblPlaceholder_->setText("评论...");
    sendButton_->setTitle("发送");
    sendButton_->titleLabel().setFont(ui::Font::systemFont(15));
    sendButton_->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#fd7722", 1));
    sendButton_->setTitleColor(ColorAdditions::imLightGrayColor(), ui::StateHighlighted);
    sendButton_->setFrame({w - 65, kTopGap, 55, 27});
    sendButton_->addTarget(this, [this](ui::Control&) { sendAction(); }, ui::TouchUpInside);
    // Later views lie on top, so the disabled field that lends its rounded border goes in before
    // the clear text view, and the placeholder after it.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{
             inputBackgroundView_, topLine_, textViewBackgroundView_, textView_, lblPlaceholder_, sendButton_})
        addSubview(view);
    adjustTextInputHeightForTextAnimated("", false);
}

// Measures the text once with no width given and once wrapped to the text view's width less 16;
// equal floored heights count as one line. A wrapped height of 36 gives 36 + 24 = 60, while 60
// would give 84 and is cut to 78.
double JobCircleReplyInputView::heightForText(const std::string& text) const {
    const ui::Font font = textView_->font();
    const double h1 = std::floor(StringSizeAdditions::imSizeWithFont(text, font).height);
    const double h2 = std::floor(ui::measureText(text, font, {textView_->frame().size.width - 16, 170},
                                                 ui::LineBreakMode::WordWrap)
                                     .height);
    return std::min(kMaxHeight, h2 == h1 ? kRestHeight : h2 + 24);
}

// Keeps the bottom edge in place by moving the centre up by half of the growth: from 44 to 60 the
// centre rises 8 and half the height grows by the same 8. The text view follows at height - 18,
// here 42, and its border at 45.
void JobCircleReplyInputView::adjustTextInputHeightForTextAnimated(const std::string& text, bool animated) {
    const double height = heightForText(text);
    auto change = [this, height] {
        // By centre and bounds: the frame would carry the keyboard's lift into the new position.
        const ui::Size size = bounds().size;
        const double grow = height - size.height;
        const ui::Point center = this->center();
        setBounds({bounds().x(), bounds().y(), size.width, height});
        setCenter({center.x, center.y - grow / 2});
        inputBackgroundView_->setFrame({0, 0, size.width, height});
        ui::Rect text = textView_->frame();
        textView_->setFrame({text.x(), kTopGap, text.size.width, height - 18});
        textViewBackgroundView_->setFrame({text.x(), kTopGap, text.size.width, height - 18 + 3});
    };
    if (animated)
        ui::View::animate(0.1, change);
    else
        change();
}

void JobCircleReplyInputView::layoutSubviews() {
    topLine_->setFrame({0, 0, bounds().size.width, 1});
    inputBackgroundView_->setFrame({0, 0, bounds().size.width, bounds().size.height});
}

void JobCircleReplyInputView::setText(const std::string& text) {
    textView_->setText(text);
    lblPlaceholder_->setHidden(!text.empty());
    fitText();
}

void JobCircleReplyInputView::fitText() { adjustTextInputHeightForTextAnimated(textView_->text(), true); }

void JobCircleReplyInputView::showCommentView() {
    setHidden(false);
    tapView_->setHidden(false);
    tapView_->setAlpha(0.1);
    // Must be set before beganEditing, which returns at once without it. That first lift uses the
    // last known keyboardHeight, 216 by default; the did-show notification then lifts again with
    // the reported height.
    autoResizeOnKeyboardVisibilityChanged = true;
    textView_->becomeFirstResponder();
    beganEditing();
}

void JobCircleReplyInputView::disappear() {
    // The delegate may drop its last reference in destorySelf, and the dim view is still used
    // after that call.
    auto keep = shared_from_this();
    // Runs while the resize flag is still set, since endedEditing slides the bar back only then.
    // Clearing the flag before focus is resigned keeps textViewDidEndEditing from starting the
    // slide again.
    endedEditing();
    setHidden(true);
    tapView_->setHidden(true);
    tapView_->setAlpha(1.0);
    autoResizeOnKeyboardVisibilityChanged = false;
    textView_->resignFirstResponder();
    if (auto owner = delegate.lock()) owner->destorySelf();
    tapView_->removeFromSuperview();
}

void JobCircleReplyInputView::sendAction() {
    const std::string text = textView_->text();
    if (text.empty()) return;
    if (auto owner = delegate.lock()) owner->replyCommentWithText(text);
    disappear();
}

// Reached from showCommentView, from the start of editing and from the did-show notification.
// Repeats do not add up because the translation is absolute: 216 followed by 300 leaves the bar
// 300 up, not 516.
void JobCircleReplyInputView::beganEditing() {
    if (!autoResizeOnKeyboardVisibilityChanged) return;
    const double lift = keyboardHeight;
    ui::View::animate(animationDuration_, 0, ui::AnimationCurve::EaseInOut,
                      [this, lift] { setTransform(ui::AffineTransform::translation(0, -lift)); });
    fitText();
    tapView_->setHidden(false);
    tapView_->setAlpha(0.3);
}

void JobCircleReplyInputView::endedEditing() {
    if (autoResizeOnKeyboardVisibilityChanged) {
        ui::View::animate(animationDuration_, 0, ui::AnimationCurve::EaseInOut,
                          [this] { setTransform(ui::AffineTransform::identity()); });
        fitText();
    }
    lblPlaceholder_->setHidden(!textView_->text().empty());
}

bool JobCircleReplyInputView::shouldChangeText(ui::TextView& view, ui::TextRange range, const std::string& replacement) {
    if (replacement == "\n") {
        // A lone newline sends instead of adding a line. The delay lets this callback return false
        // first, and the bar may go away in the meantime.
        std::weak_ptr<JobCircleReplyInputView> weak =
            std::static_pointer_cast<JobCircleReplyInputView>(shared_from_this());
        fd::dispatchMainAfter(0.1, [weak] {
            if (auto self = weak.lock()) self->sendAction();
        });
        return false;
    }
    // Grows the bar ahead of the edit, as if the replacement were appended; textViewDidChange then
    // fits the real text. The limit gates this early fit alone: two characters at location 138
    // reach 140 and pass, at 139 they reach 141 and skip it.
    if (range.location < 140 && !replacement.empty() &&
        range.location + ui::AttributedString(replacement).length() <= 140)
        adjustTextInputHeightForTextAnimated(view.text() + replacement, true);
    return true;
}

void JobCircleReplyInputView::textViewDidChange(ui::TextView& view) {
    lblPlaceholder_->setHidden(!view.text().empty());
    fitText();
}

void JobCircleReplyInputView::textViewDidBeginEditing(ui::TextView&) { beganEditing(); }

void JobCircleReplyInputView::textViewDidEndEditing(ui::TextView&) {
    endedEditing();
    autoResizeOnKeyboardVisibilityChanged = false;
}

void JobCircleReplyInputView::keyboardNotification(const std::string& name, const fd::Value& info) {
    auto number = [&](const char* key, double fallback) {
        return info.is_object() && info.contains(key) && info.at(key).is_number() ? info.at(key).get<double>() : fallback;
    };
    double endHeight = 0;
    // The end frame is an array of four numbers with the height last, so [0, 451, 375, 216] gives
    // 216. With another length endHeight stays 0 and keyboardHeight keeps its last value.
    if (info.is_object() && info.contains(ui::Keyboard::kFrameEndKey) && info.at(ui::Keyboard::kFrameEndKey).size() == 4)
        endHeight = info.at(ui::Keyboard::kFrameEndKey)[3].get<double>();
    if (name == ui::Keyboard::kWillShowNotification) {
        autoResizeOnKeyboardVisibilityChanged = true;
        animationDuration_ = number(ui::Keyboard::kAnimationDurationKey, animationDuration_);
        if (endHeight > 0) keyboardHeight = endHeight;
        if (keyBoardChangeBlock) keyBoardChangeBlock(endHeight);
    } else if (name == ui::Keyboard::kWillHideNotification) {
        animationDuration_ = number(ui::Keyboard::kAnimationDurationKey, animationDuration_);
        if (keyBoardChangeBlock) keyBoardChangeBlock(0);
    } else if (name == ui::Keyboard::kDidShowNotification) {
        // The keyboard may have opened for another field, so the bar lifts only while its own text
        // view is being edited.
        if (textView_->isEditing()) beganEditing();
    }
}

void JobCircleReplyInputView::willMoveToSuperview(ui::View* newSuperview) {
    // Old tokens go first, so that moving to another parent does not pile up observers. The
    // handlers hold a bare this and must not outlast the bar.
    keyboardObservers_.clear();
    if (!newSuperview) return;
    for (const char* name : {ui::Keyboard::kWillShowNotification, ui::Keyboard::kWillHideNotification,
                             ui::Keyboard::kDidShowNotification, ui::Keyboard::kDidHideNotification}) {
        std::string key = name;
        keyboardObservers_.push_back(fd::NotificationCenter::defaultCenter().observe(
            name, nullptr, [this, key](const fd::Notification& n) { keyboardNotification(key, n.userInfo); }));
    }
}
