#pragma once

#include <memory>

namespace fd {

// Wall time as seconds since 1970. Everything that waits, times out or stamps a date reads
// fd::clock(), so tests can swap in a ManualClock and step time instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
};

// The clock in use (a RealClock until setClock installs another). Thread-safe.
Clock& clock();

// Installs a clock for the whole process; nullptr restores the real clock. Clocks once
// installed are kept alive until exit, so a reference from clock() never dangles.
void setClock(std::shared_ptr<Clock> clock);

// The installed clock as a shared pointer (for callers that keep it).
std::shared_ptr<Clock> currentClock();

}  // namespace fd
