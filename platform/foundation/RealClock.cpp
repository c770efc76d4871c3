/*
 * Reads both system clocks at construction, then advances by the monotonic one alone: wall 1000
 * and monotonic 50 at start make monotonic 53 read 1003.
 */
#include "foundation/RealClock.h"

#include <time.h>

namespace fd {

namespace {

double readClock(clockid_t id)
{
    timespec ts{};
    clock_gettime(id, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

}  // namespace

RealClock::RealClock() : wallAtStart_(readClock(CLOCK_REALTIME)), monotonicAtStart_(readClock(CLOCK_MONOTONIC)) {}

double RealClock::now() const
{
    return wallAtStart_ + (readClock(CLOCK_MONOTONIC) - monotonicAtStart_);
}

}  // namespace fd
