/*
 * Counts a percentage from 0 to 90 and then waits for an outcome before showing the end state. Two
 * events meet in finish(): the end of the count-up, recorded in animationStop_, and setType,
 * recorded in type_; whichever comes second does the work. showAnimation gives each run a number,
 * so a callback from a superseded count-up is ignored. The delegate hears the outcome through
 * completeAnimation, at once on failure and after the last keyframes on success.
 */
#include "positions/optimize/views/TextAnimationView.h"

#include "foundation/Timer.h"
#include "ui/Animation.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/TextKeyframes.h"
#include "ui/TextLayer.h"

#include <cstdio>
#include <vector>

namespace {
// The optimisation green.
ui::Color optimizeGreen() { return ui::Color::rgba(57 / 255.0, 202 / 255.0, 116 / 255.0); }
constexpr const char* kFontName = "STHeitiSC-Light";
}  // namespace

std::shared_ptr<TextAnimationView> TextAnimationView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<TextAnimationView>(frame);
    view->build();
    return view;
}

TextAnimationView::~TextAnimationView() {
    if (completeTimer_) completeTimer_->invalidate();
}

std::string TextAnimationView::percentText(int value) { return std::to_string(value) + "％"; }

void TextAnimationView::build() {
    const double w = frame().width();
    setBackgroundColor(ui::Color::clear());
    layer().setCornerRadius(w / 2);
    setClipsToBounds(true);

    auto disc = ui::make<ui::View>(ui::Rect((w - kDiscSize) / 2, (w - kDiscSize) / 2, kDiscSize, kDiscSize));
    disc->setBackgroundColor(optimizeGreen());
    disc->layer().setCornerRadius(kDiscSize / 2);
    addSubview(disc);

    backView_ = ui::make<ui::ImageView>(ui::Rect(0, 0, w, frame().height()));
    backView_->setImage(ui::Image::named("job_optimization"));
    backView_->setAlpha(0.1);
    addSubview(backView_);

    // k scales the text box to the frame. For a frame 155 points wide k is 106, so the box is 96
    // by 53 at (24, 60.5) and the right-aligned digits end at x = 120.
    const double k = w - 49;
    textLayer_ = std::make_shared<ui::TextLayer>();
    textLayer_->setFrame(ui::Rect(24, k * 0.25 + 34, k - 10, k * 0.5));
    textLayer_->setBackgroundColor(ui::Color::clear());
    textLayer_->setForegroundColor(optimizeGreen());
    textLayer_->setFont(ui::Font::named(kFontName, 35));
    textLayer_->setAlignmentMode(ui::TextAlignment::Right);
    textLayer_->setString("0%");
    backView_->layer().addSublayer(textLayer_);
}

std::string TextAnimationView::shownText() const { return ui::presentationString(*textLayer_); }

void TextAnimationView::showAnimation() {
    animationStop_ = false;
    // Raised before removeAllAnimations, so that if the removal stops an old count-up, its onStop
    // sees a different run and does nothing.
    const unsigned run = ++run_;
    if (completeTimer_) completeTimer_->invalidate(), completeTimer_.reset();
    textLayer_->removeAllAnimations();
    textLayer_->setString("0%");
    textLayer_->setFont(ui::Font::named(kFontName, 35));
    textLayer_->setForegroundColor(optimizeGreen());

    auto back = backView_;
    ui::View::animate(kFadeDuration, 0, ui::AnimationCurve::EaseInOut, [back] { back->setAlpha(1.0); });

    std::vector<std::string> texts;
    for (int i = 0; i <= 90; ++i) texts.push_back(percentText(i));
    auto count = ui::textKeyframeAnimation(std::move(texts), kCountDuration);
    // The view owns the text layer that is given the animation, so a strong capture in onStop
    // could keep the view alive in a cycle.
    std::weak_ptr<TextAnimationView> weak = std::static_pointer_cast<TextAnimationView>(shared_from_this());
    count->onStop = [weak, run](bool finished) {
        auto self = weak.lock();
        if (self && self->run_ == run) self->animationDidStop(finished);
    };
    textLayer_->addAnimation(count, "count");
    // The model text is what remains once the keyframes are over, so the number rests at 90 until
    // finish() changes it.
    textLayer_->setString(percentText(90));
}

void TextAnimationView::animationDidStop(bool finished) {
    if (!finished) return;
    animationStop_ = true;
    finish();
}

// Before the count-up ends this only stores the type; animationDidStop then picks it up.
void TextAnimationView::setType(uint64_t type) {
    type_ = type;
    if (animationStop_) finish();
}

void TextAnimationView::finish() {
    // With kUnknown the text stays at 90, and a later setType comes back here.
    if (type_ == kFailure) {
        textLayer_->setString("优化失败");
        textLayer_->setForegroundColor(ui::Color::red());
        textLayer_->setFont(ui::Font::named(kFontName, 22));
        completeAnimation();
    } else if (type_ == kSuccess) {
        std::vector<std::string> texts;
        for (int i = 90; i <= 100; ++i) texts.push_back(percentText(i));
        textLayer_->addAnimation(ui::textKeyframeAnimation(std::move(texts), kFinalDuration), "final");
        textLayer_->setString(percentText(100));
        textLayer_->setFont(ui::Font::named(kFontName, 35));
        textLayer_->setForegroundColor(optimizeGreen());
        std::weak_ptr<TextAnimationView> weak = std::static_pointer_cast<TextAnimationView>(shared_from_this());
        if (completeTimer_) completeTimer_->invalidate();
        completeTimer_ = fd::Timer::scheduled(kFinalDuration, false, [weak](fd::Timer&) {
            if (auto self = weak.lock()) {
                // Cleared before the delegate is called, so a showAnimation or setType made from
                // the callback doesn't have its new timer dropped afterwards.
                self->completeTimer_.reset();
                self->completeAnimation();
            }
        });
    }
    layer().removeAllAnimations();
}

void TextAnimationView::completeAnimation() {
    if (auto d = delegate.lock()) d->completeAnimation(type_);
}
