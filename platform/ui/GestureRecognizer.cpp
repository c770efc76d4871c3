/*
 * Turns the touches of one finger into gesture states and runs the attached actions. The handlers
 * store the latest touch and test its distance, timing or direction; when the test passes,
 * allowedToBegin() is asked and setState() announces the result. Taps and swipes go straight to
 * Ended, while long presses and pans pass through Began and Changed. A touch that does not qualify
 * fails without running actions. touchBegan() does not restore Possible, so reset() has to run
 * before the next touch can be recognized.
 */
#include "ui/GestureRecognizer.h"

#include "foundation/Clock.h"
#include "foundation/Timer.h"
#include "ui/View.h"
#include "ui/Window.h"

#include <cmath>

namespace ui {

namespace {
double distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }
}  // namespace

GestureRecognizer::GestureRecognizer(Action action) {
    // Calling an empty std::function throws, so one is not kept.
    if (action) actions_.push_back(std::move(action));
}

GestureRecognizer::~GestureRecognizer() = default;

Point GestureRecognizer::locationInView(const View* v) const { return touch_.locationIn(v); }

bool GestureRecognizer::allowedToBegin() {
    if (shouldBegin && !shouldBegin(*this)) {
        // The refusal holds for the rest of the touch: later moves find the state neither Possible
        // nor recognized.
        state_ = GestureState::Failed;
        return false;
    }
    return true;
}

void GestureRecognizer::setState(GestureState s) {
    state_ = s;
    if (s == GestureState::Possible || s == GestureState::Failed) return;
    // Runs over a copy, because an action may change the list. The state is set beforehand, so
    // actions read the new one.
    auto actions = actions_;
    for (auto& a : actions) a(*this);
}

void GestureRecognizer::touchBegan(const Touch& t) { touch_ = t; }
void GestureRecognizer::touchMoved(const Touch& t) { touch_ = t; }
void GestureRecognizer::touchEnded(const Touch& t) { touch_ = t; }
void GestureRecognizer::touchCancelled(const Touch& t) {
    touch_ = t;
    // Actions that were told of a beginning are also told of the cancel; a gesture not yet
    // recognized just fails.
    if (hasRecognized()) setState(GestureState::Cancelled);
    else state_ = GestureState::Failed;
}
void GestureRecognizer::reset() { state_ = GestureState::Possible; }

void TapGestureRecognizer::touchMoved(const Touch& t) {
    touch_ = t;
    if (distance(t.location, t.startLocation) > 10) fail();
}

void TapGestureRecognizer::touchEnded(const Touch& t) {
    touch_ = t;
    if (state() != GestureState::Possible) return;
    if (distance(t.location, t.startLocation) > 10) return fail();
    double now = fd::clock().now();
    // Counts lifts at most 0.35 seconds apart: lifts at 1.0 and 1.3 make two taps, while 1.0 and
    // 1.4 start again at one.
    taps_ = (taps_ > 0 && now - lastTap_ <= 0.35) ? taps_ + 1 : 1;
    lastTap_ = now;
    if (taps_ >= numberOfTapsRequired) {
        // Cleared so that a further quick tap starts a new count.
        taps_ = 0;
        if (allowedToBegin()) setState(GestureState::Ended);
    } else {
        fail();  // waits for the next tap; this touch goes to the view
    }
}

// Leaves the tap count and time alone. A double tap needs a reset between its two touches, and
// clearing them here would lose the first tap.
void TapGestureRecognizer::reset() { GestureRecognizer::reset(); }

LongPressGestureRecognizer::~LongPressGestureRecognizer() {
    // The timer's callback holds a plain `this`, so it must not fire after the recognizer is gone.
    if (timer_) timer_->invalidate();
}

void LongPressGestureRecognizer::touchBegan(const Touch& t) {
    touch_ = t;
    // A timer left from an earlier touch would otherwise fire during this one.
    if (timer_) timer_->invalidate();
    timer_ = fd::Timer::scheduled(minimumPressDuration, false, [this](fd::Timer&) {
        timer_.reset();
        if (state() != GestureState::Possible || !allowedToBegin()) return;
        setState(GestureState::Began);
        // The state changed from a timer, outside touch delivery, so the window has to be told.
        // The actions just run may have taken the view away, hence both checks.
        if (View* v = view())
            if (Window* w = v->window()) w->gestureStateChanged(this);
    }, fd::TimerMode::Common);
}

void LongPressGestureRecognizer::touchMoved(const Touch& t) {
    touch_ = t;
    // The movement limit counts only before recognition; afterwards any move is reported as
    // Changed.
    if (state() == GestureState::Possible && distance(t.location, t.startLocation) > allowableMovement) {
        if (timer_) timer_->invalidate(), timer_.reset();
        fail();
    } else if (hasRecognized()) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchEnded(const Touch& t) {
    touch_ = t;
    if (timer_) timer_->invalidate(), timer_.reset();
    if (hasRecognized()) setState(GestureState::Ended);
    else fail();
}

void LongPressGestureRecognizer::touchCancelled(const Touch& t) {
    if (timer_) timer_->invalidate(), timer_.reset();
    GestureRecognizer::touchCancelled(t);
}

void LongPressGestureRecognizer::reset() {
    if (timer_) timer_->invalidate(), timer_.reset();
    GestureRecognizer::reset();
}

Point PanGestureRecognizer::translationInView(const View* v) const {
    Point a = base_, b = touch_.location;
    // Both points are converted before subtracting, so the result is in v's own scale: a drag of
    // 20 window points is 10 in a view scaled by 2.
    if (v) a = v->convertPointFrom(a, nullptr), b = v->convertPointFrom(b, nullptr);
    return {b.x - a.x, b.y - a.y};
}

void PanGestureRecognizer::setTranslation(Point t, const View* v) {
    Point now = v ? v->convertPointFrom(touch_.location, nullptr) : touch_.location;
    Point origin{now.x - t.x, now.y - t.y};
    // Moves the base so that the translation reads `t` at the current touch. With the finger at
    // 150 and `t` zero the base becomes 150, and a move to 160 then reads 10.
    base_ = v ? v->convertPointTo(origin, nullptr) : origin;
}

void PanGestureRecognizer::touchMoved(const Touch& t) {
    touch_ = t;
    if (state() == GestureState::Possible) {
        if (distance(t.location, t.startLocation) < 10) return;
        // Measured from where the finger went down, so the first translation includes the distance
        // that made the pan begin.
        base_ = t.startLocation;
        if (!allowedToBegin()) return;
        setState(GestureState::Began);
    } else if (hasRecognized()) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchEnded(const Touch& t) {
    touch_ = t;
    if (hasRecognized()) setState(GestureState::Ended);
    else fail();
}

void PanGestureRecognizer::touchCancelled(const Touch& t) { GestureRecognizer::touchCancelled(t); }

void PanGestureRecognizer::reset() {
    GestureRecognizer::reset();
    base_ = {};
}

void ScreenEdgePanGestureRecognizer::touchBegan(const Touch& t) {
    touch_ = t;
    if (t.startLocation.x > kEdgeZone) fail();
}

void ScreenEdgePanGestureRecognizer::touchMoved(const Touch& t) {
    if (state() == GestureState::Possible && distance(t.location, t.startLocation) >= 10) {
        double dx = t.location.x - t.startLocation.x, dy = t.location.y - t.startLocation.y;
        // Judged once the pan's distance is reached: the move must go right, and further across
        // than up or down. (10, 4) goes on to begin the pan; (8, 8) fails.
        if (dx <= 0 || std::fabs(dy) >= dx) {
            touch_ = t;
            return fail();
        }
    }
    PanGestureRecognizer::touchMoved(t);
}

void SwipeGestureRecognizer::touchEnded(const Touch& t) {
    touch_ = t;
    if (state() != GestureState::Possible) return;
    double dx = t.location.x - t.startLocation.x, dy = t.location.y - t.startLocation.y;
    // Only the start and end points count, not the path or speed. It takes 50 points along a
    // direction set in the mask and less than half of that travel sideways: 60 across with 20 down
    // passes, with 30 down it fails.
    bool ok = (direction & SwipeRight && dx >= 50 && std::fabs(dy) < dx / 2) ||
              (direction & SwipeLeft && -dx >= 50 && std::fabs(dy) < -dx / 2) ||
              (direction & SwipeDown && dy >= 50 && std::fabs(dx) < dy / 2) ||
              (direction & SwipeUp && -dy >= 50 && std::fabs(dx) < -dy / 2);
    if (ok && allowedToBegin()) setState(GestureState::Ended);
    else fail();
}

}  // namespace ui
