/*
 * Drives a bar inside the host view with two timers. didStartLoad resets the bar and starts the
 * repeating timer_, whose tick widens it; didFinishLoad stops that timer, fills the bar and leaves
 * the hiding to hideTimer_ half a second later. A failed load hides the bar at once.
 */
#include "widgets/web/IMWebProgressBar.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Timer.h"
#include "ui/View.h"

IMWebProgressBar::~IMWebProgressBar() {
    stopTimer();
    if (hideTimer_) hideTimer_->invalidate();
}

bool IMWebProgressBar::isTicking() const { return timer_ && timer_->isValid(); }

void IMWebProgressBar::stopTimer() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

void IMWebProgressBar::didStartLoad() {
    if (!bar_) {
        bar_ = ui::make<ui::View>();
        bar_->setBackgroundColor(ColorAdditions::imQvOrangeColor());
        host_->addSubview(bar_);
    }
    // A load that starts soon after the last one finished keeps its bar.
    if (hideTimer_) hideTimer_->invalidate();
    ui::Rect b = host_->bounds();
    bar_->setFrame({b.x(), b.y(), b.width() / 10, height_});
    stopTimer();
    // The callbacks hold only this object's address: the timers die with it (destructor).
    timer_ = fd::Timer::scheduled(0.5, true, [this](fd::Timer&) { tick(); });
    // The first step is taken at once, so a bar reset to one tenth appears at two tenths.
    tick();
    bar_->setHidden(false);
}

void IMWebProgressBar::tick() {
    if (!bar_) return;
    double full = host_->bounds().width();
    ui::Rect f = bar_->frame();
    double width = f.width() + full / 10;
    // On a host 320 wide the bar grows by 32 and stops at 288, which leaves the last tenth for
    // didFinishLoad.
    if (width >= full - full / 10) {
        stopTimer();
        width = full * 9 / 10;
    }
    bar_->setFrame({f.x(), f.y(), width, f.height()});
}

void IMWebProgressBar::didFinishLoad() {
    if (!bar_) return;
    stopTimer();
    ui::Rect f = bar_->frame();
    bar_->setFrame({f.x(), f.y(), host_->bounds().width(), f.height()});
    // A second finish restarts the half second instead of leaving two timers pending.
    if (hideTimer_) hideTimer_->invalidate();
    hideTimer_ = fd::Timer::scheduled(0.5, false, [this](fd::Timer&) { hide(); });
}

void IMWebProgressBar::didFailLoad() {
    stopTimer();
    hide();
}

void IMWebProgressBar::hide() {
    if (bar_) bar_->setHidden(true);
}
