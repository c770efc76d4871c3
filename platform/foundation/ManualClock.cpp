/*
 * Holds a settable time and decides how a change reaches the main run loop: stepped through by the
 * loop, stored with a wake-up, or just stored. advance() goes through set(), so both follow the
 * same rules.
 */
#include "foundation/ManualClock.h"

#include "foundation/RunLoop.h"

#include <cmath>

namespace fd {

ManualClock::ManualClock(double start) : now_(start) {}

std::shared_ptr<ManualClock> ManualClock::install(double start)
{
    auto clock = std::make_shared<ManualClock>(start);
    setClock(clock);
    return clock;
}

double ManualClock::now() const
{
    return now_.load();
}

void ManualClock::setTimeOnly(double t)
{
    now_.store(t);
}

void ManualClock::advance(double seconds)
{
    if (!(seconds > 0))
        seconds = 0;  // also NaN
    if (std::isinf(seconds))
        return;
    set(now() + seconds);
}

void ManualClock::set(double t)
{
    if (!std::isfinite(t))
        return;
    auto& loop = RunLoop::main();
    if (&fd::clock() != this || t < now()) {
        setTimeOnly(t);
        return;
    }
    if (!loop.isMainThread()) {
        // The time is stored before the post, so the woken loop already reads the new value.
        setTimeOnly(t);
        loop.post([] {});  // wakes the loop so it fires what fell due
        return;
    }
    loop.advanceManualClock(*this, t);
}

}  // namespace fd
