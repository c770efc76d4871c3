/*
 * Turns a picture of dots from a repeating timer: startAnimating schedules the ticks and shows the
 * picture, timerEventFunc rotates its layer, and stopAnimating hides it and ends the ticks.
 */
#include "widgets/IMPointLoadingView.h"

#include "foundation/Clock.h"
#include "foundation/Timer.h"

#include <cmath>

IMPointLoadingView::IMPointLoadingView() {
    loadingImg = ui::make<ui::ImageView>();
    loadingImg->setImage(ui::Image::named("common_point_loading"));
    addSubview(loadingImg);
}

IMPointLoadingView::~IMPointLoadingView() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<IMPointLoadingView> IMPointLoadingView::viewWithPointLoading() {
    auto v = ui::make<IMPointLoadingView>();
    v->setFrame(ui::Rect(0, 0, 35, 35));
    v->setBackgroundColor(ui::Color::clear());
    v->loadingImg->setFrame(v->bounds());
    v->loadingImg->setHidden(true);
    return v;
}

void IMPointLoadingView::startAnimating() {
    // A second start replaces the running timer, as two would turn the dots twice as fast. The
    // angle is kept, so turning resumes where it stood.
    if (timer_) timer_->invalidate();
    auto self = std::static_pointer_cast<IMPointLoadingView>(shared_from_this());
    timer_ = fd::Timer::scheduledAt(fd::clock().now(), 0.1, true, [self](fd::Timer&) { self->timerEventFunc(); },
                                    fd::TimerMode::Default);
    loadingImg->setHidden(false);
}

void IMPointLoadingView::stopAnimating() {
    loadingImg->setHidden(true);
    if (timer_) {
        // Emptied first because invalidating may free the view, whose destructor must then find no
        // timer.
        auto t = std::move(timer_);
        timer_.reset();
        t->invalidate();  // releases the view held by the callback
    }
}

void IMPointLoadingView::timerEventFunc() {
    // Seven ticks reach 315 degrees; the eighth wraps to 0.
    angle_ += M_PI / 4;
    // Eight steps add up to 2 pi only within rounding; so "nearly 2 pi" also wraps.
    if (angle_ >= 2 * M_PI - 1e-9) angle_ = 0;
    loadingImg->layer().setTransform(ui::AffineTransform::rotation(angle_));
}
