#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

namespace fd {

class RunLoop;

// Default timers wait while a scroll view tracks a finger; Common timers fire then too.
enum class TimerMode { Default, Common };

// A one-shot or repeating timer on the main run loop. The loop holds a scheduled timer, so
// dropping the returned pointer does not stop it: invalidate() does. Invalidation also
// releases the callback (and whatever it captured), after the current firing if inside one.
// A repeating timer's firings are anchored to its first fire date (fireDate + n * interval),
// so they do not drift; firings missed while the loop was busy or held are skipped, not
// caught up. Intervals below 0.1 ms are raised to 0.1 ms. Timers may be scheduled, moved and
// invalidated from any thread; they always fire on the main run loop.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Callback = std::function<void(Timer&)>;

    // Scheduled to fire first `interval` seconds from now.
    static std::shared_ptr<Timer> scheduled(double interval, bool repeats, Callback callback,
                                            TimerMode mode = TimerMode::Default);
    // Scheduled to fire first at `fireDate` (seconds since 1970; a past date fires at once,
    // NaN or infinity never), then every `interval` seconds when repeating.
    static std::shared_ptr<Timer> scheduledAt(double fireDate, double interval, bool repeats,
                                              Callback callback, TimerMode mode = TimerMode::Default);

    // Far enough ahead to mean "paused" for setFireDate().
    static constexpr double distantFuture = 64092211200.0;  // year 4001

    void invalidate();
    bool isValid() const;

    // Runs the callback now without changing the schedule; a one-shot timer is then invalidated.
    void fire();

    // Moves the next firing (restarts an idle repeating timer); ignored once invalidated.
    void setFireDate(double date);
    double fireDate() const;

    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    TimerMode mode() const { return mode_; }

    Timer(double interval, bool repeats, Callback callback, TimerMode mode);

private:
    friend class RunLoop;
    friend class TimerHeap;

    const double interval_;
    const bool repeats_;
    const TimerMode mode_;

    // Guarded by the run loop's lock.
    // Moved out while it runs and moved back after, so it needs no allocation of its own.
    Callback callback_;
    bool valid_ = true;
    bool scheduled_ = false;   // held by the loop's timer heap
    double anchor_ = 0;        // first fire date of the current series
    uint64_t fireCount_ = 0;   // firings since anchor_
    double due_ = 0;           // due date in the loop's timer heap
    uint64_t sequence_ = 0;    // tie-break for equal due dates: scheduling order
    uint32_t heapSlot_ = 0;    // the loop's timer heap finds its entry through this
};

}  // namespace fd
