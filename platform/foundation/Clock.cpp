/*
 * Keeps the process's current clock both as a shared pointer under a mutex and as an atomic raw
 * pointer, so clock() needs no lock once the state exists. setClock changes both together and
 * retires the clock it replaces.
 */
#include "foundation/Clock.h"

#include "foundation/RealClock.h"

#include <atomic>
#include <mutex>
#include <vector>

namespace fd {

namespace {

struct ClockState {
    std::mutex mutex;
    std::atomic<Clock*> current{nullptr};
    std::shared_ptr<Clock> installed;
    std::vector<std::shared_ptr<Clock>> retired;  // keeps references from clock() valid
    std::shared_ptr<Clock> real = std::make_shared<RealClock>();
};

ClockState& state()
{
    static ClockState* s = [] {
        auto* created = new ClockState;  // never destroyed: threads may read the clock at exit
        created->installed = created->real;
        created->current = created->real.get();
        return created;
    }();
    return *s;
}

}  // namespace

Clock& clock()
{
    return *state().current.load(std::memory_order_acquire);
}

void setClock(std::shared_ptr<Clock> clock)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!clock)
        clock = s.real;
    // The real clock is not retired, since `real` already owns it.
    if (s.installed && s.installed != s.real)
        s.retired.push_back(s.installed);
    s.installed = std::move(clock);
    // Pairs with the acquire load in clock(): a thread that sees the new pointer also sees the
    // object behind it.
    s.current.store(s.installed.get(), std::memory_order_release);
}

std::shared_ptr<Clock> currentClock()
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.installed;
}

}  // namespace fd
