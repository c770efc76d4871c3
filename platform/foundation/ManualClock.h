#pragma once

#include "foundation/Clock.h"

#include <atomic>
#include <memory>

namespace fd {

// A clock that moves only when told to. Install it with ManualClock::install() (or setClock).
//
// How advancing drives the main run loop:
//  - advance()/set() called on the main thread while this clock is installed step time from
//    one timer due date to the next, up to the target: at each step the clock reads exactly
//    that due date, and the due timers, the tasks they post and ready sockets run before the
//    next step. So advance(5) fires a timer due at +5 s, advance(4.99) does not, timers fire
//    in due-date order, and a 1 s repeating timer fires five times. Timers scheduled from a
//    callback fire in the same advance when they fall due before the target. Nothing else is
//    needed after advance(): the loop has already run until idle at the target time.
//  - Called on another thread, advance()/set() only move the time and wake the main loop,
//    which fires what is due when it next runs (a repeating timer then fires once and skips
//    the intervals it missed).
//  - When this clock is not the installed one, they only move its time.
//  - set() to an earlier time moves the clock back and fires nothing.
//  - Non-finite times and steps are ignored; negative steps count as zero.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 1'700'000'000.0);

    // Makes a manual clock and installs it as fd::clock().
    static std::shared_ptr<ManualClock> install(double start = 1'700'000'000.0);

    double now() const override;
    void advance(double seconds);
    void set(double t);

    // Moves the time without touching the run loop (the loop's stepping uses it).
    void setTimeOnly(double t);

private:
    std::atomic<double> now_;
};

}  // namespace fd
