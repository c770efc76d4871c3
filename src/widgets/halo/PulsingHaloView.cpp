/*
 * Animates a stack of round layers with one-shot timers that set each other off. showAnimation
 * starts all discs and a cycle timer; that timer calls stopAnimation, which clears the discs and
 * schedules showAnimation again. running_ stays true from the first start, and didMoveToWindow
 * uses it to decide whether there is anything to pause or resume.
 */
#include "widgets/halo/PulsingHaloView.h"

#include "foundation/Timer.h"
#include "ui/Animation.h"

#include <algorithm>

PulsingHaloView::PulsingHaloView(const ui::Rect& frame) : ui::View(frame) {
    // Discs scale up to 3.4 times their size, past the view's bounds.
    setClipsToBounds(false);
    layers_.reserve(kLayers);
    for (int i = 0; i < kLayers; ++i) {
        auto disc = std::make_shared<ui::Layer>();
        disc->setBackgroundColor(ui::Color::white(1, 1));
        layer().addSublayer(disc);
        layers_.push_back(disc);
    }
}

PulsingHaloView::~PulsingHaloView() { cancelTimers(); }

void PulsingHaloView::cancelTimers() {
    if (timer_) timer_->invalidate();
    if (restart_) restart_->invalidate();
    // Reset as well as cancelled, because didMoveToWindow reads null as nothing pending.
    timer_.reset();
    restart_.reset();
}

void PulsingHaloView::layoutSubviews() {
    ui::View::layoutSubviews();
    ui::Rect b = bounds();
    double d = std::min(b.width(), b.height());
    for (auto& disc : layers_) {
        disc->setCornerRadius(d / 2);
        disc->setFrame({0, 0, d, d});
        disc->setPosition({b.width() / 2, b.height() / 2});
    }
}

void PulsingHaloView::showAnimation() {
    running_ = true;
    if (!window()) return;  // resumes when the view is back in a window
    for (int i = 0; i < kLayers; ++i) {
        // Disc 4 starts first, at 4 - 3.2 = 0.8 seconds, and grows to 3.4 times; its group ends at
        // 4.8, the cycle's length. Disc 0 starts last, at 4, and keeps scale 1.
        double t = 4 - 0.8 * i, scale = 1 + 0.6 * i;
        auto grow = ui::Animation::basic("transform", {1, 0, 0, 1, 0, 0}, {scale, 0, 0, scale, 0, 0}, 4);
        grow->beginTime = t;
        // The fade's key times in rising order.
        auto fade = ui::Animation::keyframes("opacity", {{0.75}, {0.45}, {0}}, {0.2, 0.8, 1}, 4);
        fade->beginTime = t;
        fade->removedOnCompletion = false;
        auto group = ui::Animation::group({grow, fade}, t + 4);
        group->removedOnCompletion = false;
        group->curve = ui::AnimationCurve::Default;
        layers_[size_t(i)]->addAnimation(group);
    }
    // A repeated call replaces the earlier cycle timer instead of leaving both to fire.
    if (timer_) timer_->invalidate();
    // Weak, so that a pending timer does not keep the view alive.
    std::weak_ptr<PulsingHaloView> weak = std::static_pointer_cast<PulsingHaloView>(shared_from_this());
    timer_ = fd::Timer::scheduled(kCycle, false, [weak](fd::Timer&) {
        if (auto self = weak.lock()) self->onTimer();
    });
}

void PulsingHaloView::stopAnimation() {
    for (auto& disc : layers_) disc->removeAllAnimations();
    if (timer_) timer_->invalidate();
    timer_.reset();
    if (restart_) restart_->invalidate();
    std::weak_ptr<PulsingHaloView> weak = std::static_pointer_cast<PulsingHaloView>(shared_from_this());
    restart_ = fd::Timer::scheduled(0.1, false, [weak](fd::Timer&) {
        if (auto self = weak.lock()) self->showAnimation();
    });
}

void PulsingHaloView::didMoveToWindow() {
    if (!running_) return;
    if (!window()) {
        cancelTimers();
        for (auto& disc : layers_) disc->removeAllAnimations();
    } else if (!timer_ && !restart_) {
        showAnimation();
    }
}
