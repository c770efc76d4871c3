#pragma once

#include "foundation/Clock.h"

namespace fd {

// Seconds since 1970 that never step backwards: the wall time read once at start-up plus the
// monotonic time passed since, so a wall-clock correction cannot stall or rush timers.
class RealClock : public Clock {
public:
    RealClock();
    double now() const override;

private:
    double wallAtStart_;
    double monotonicAtStart_;
};

}  // namespace fd
