#include "foundation/Timer.h"

#include "foundation/Clock.h"
#include "foundation/RunLoop.h"

#include <algorithm>
#include <cmath>

namespace fd {

namespace {
constexpr double kMinInterval = 0.0001;
}

Timer::Timer(double interval, bool repeats, Callback callback, TimerMode mode)
    : interval_(std::isfinite(interval) ? std::max(interval, kMinInterval) : kMinInterval),
      repeats_(repeats),
      mode_(mode),
      callback_(std::move(callback))
{
}

std::shared_ptr<Timer> Timer::scheduled(double interval, bool repeats, Callback callback, TimerMode mode)
{
    const double delay = std::isfinite(interval) ? std::max(interval, 0.0) : 0.0;
    return scheduledAt(fd::clock().now() + delay, interval, repeats,
                       std::move(callback), mode);
}

std::shared_ptr<Timer> Timer::scheduledAt(double fireDate, double interval, bool repeats, Callback callback,
                                          TimerMode mode)
{
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(callback), mode);
    RunLoop::main().addTimer(timer, fireDate);
    return timer;
}

void Timer::invalidate()
{
    RunLoop::main().invalidateTimer(*this);
}

bool Timer::isValid() const
{
    return RunLoop::main().timerValid(*this);
}

void Timer::fire()
{
    auto keepAlive = weak_from_this().lock();
    if (RunLoop::main().runTimerCallback(*this) && !repeats_)
        invalidate();
}

void Timer::setFireDate(double date)
{
    RunLoop::main().setTimerFireDate(*this, date);
}

double Timer::fireDate() const
{
    return RunLoop::main().timerFireDate(*this);
}

}  // namespace fd
