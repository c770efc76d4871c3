#pragma once

#include "foundation/PostedTaskQueue.h"
#include "foundation/TaskTimes.h"
#include "foundation/Timer.h"
#include "foundation/TimerHeap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fd {

class ManualClock;

enum class FdEvents : uint32_t { None = 0, Read = 1, Write = 2, Error = 4 };
constexpr FdEvents operator|(FdEvents a, FdEvents b) { return FdEvents(uint32_t(a) | uint32_t(b)); }
constexpr FdEvents operator&(FdEvents a, FdEvents b) { return FdEvents(uint32_t(a) & uint32_t(b)); }
constexpr bool has(FdEvents set, FdEvents e) { return (uint32_t(set) & uint32_t(e)) != 0; }

using WatchId = uint64_t;  // 0 = no watch

// The main run loop: posted tasks, timers and file-descriptor readiness, all run on the
// process's main thread. post() is thread-safe and so are timer and watch changes; running
// the loop (run, runUntil, runUntilIdle, runOnce) is for the main thread only and does
// nothing elsewhere. Runs may nest (a callback may run the loop).
//
// Time: timers fall due by fd::clock(). With the real clock the loop sleeps until the next
// due date; with a ManualClock it never waits for clock time: the clock is stepped by
// ManualClock::advance (see its header), and waiting is only for posted tasks and sockets.
// A timer counts as due within 1 microsecond of its date, so sums of decimal steps still
// reach it.
//
// Posted work runs in slices: when a timer falls due while a batch of posted tasks runs, the
// rest of the batch waits until the due timers have fired, so a burst of tasks cannot hold a
// timer back by more than one task.
//
// Task times: from startTaskTimes() on, the longest tasks the loop runs are kept (see
// TaskTimes); off, they cost a flag test per task.
//
// Tracking: while setTracking(true), Default-mode timers wait (and fire once tracking
// ends); Common-mode timers, posted tasks and file descriptors keep running.
class RunLoop {
public:
    static RunLoop& main();

    void post(std::function<void()> task);

    // Runs until condition() holds (checked before each pass); false if realTimeoutSeconds of
    // real time pass first. The condition is polled at least every 10 ms.
    bool runUntil(const std::function<bool()>& condition, double realTimeoutSeconds = 10);
    // Runs posted tasks, due timers and ready descriptors until none is left, without waiting.
    // A descriptor that stays ready (level-triggered) is served for at most 100 passes in a
    // row in which nothing else ran, so it cannot keep this from returning.
    void runUntilIdle();
    // Runs until stop(). A stop() requested before run() makes the next run() return at once.
    void run();
    void stop();
    // One pass: tasks, due timers, then descriptors (waiting at most maxWaitRealSeconds of
    // real time, negative = until something happens). True when anything ran.
    bool runOnce(double maxWaitRealSeconds);

    bool isMainThread() const;

    // Watches fd for readiness; the callback runs on the loop with the events seen (Error for
    // errors and hang-ups). Level-triggered: it fires again while the condition holds.
    // One watch per descriptor (change its events with updateWatch); returns 0 when the
    // descriptor cannot be watched or is watched already. Unwatch before closing it.
    WatchId watchFd(int fd, FdEvents events, std::function<void(FdEvents)> callback);
    void unwatchFd(WatchId id);
    void updateWatch(WatchId id, FdEvents events);

    void setTracking(bool tracking);
    bool isTracking() const { return tracking_.load(); }

    // Earliest due date among timers that may fire now (Common only while tracking).
    std::optional<double> nextTimerDate() const;
    size_t timerCount() const;

    // Starts keeping the longest tasks afresh; the longest since then, longest first.
    void startTaskTimes() { taskTimes_.start(); }
    void stopTaskTimes() { taskTimes_.stop(); }
    std::vector<TaskTimes::Entry> longestTasks() const { return taskTimes_.longest(); }
    bool timesTasks() const { return taskTimes_.isOn(); }
    // Names the task running now in the task times, by what it handles ("reply" "/path"); nothing
    // while they are off. Main thread only.
    void nameTask(std::string_view kind, std::string_view what)
    {
        if (taskTimes_.isOn() && isMainThread())
            taskTimes_.nameRunningTask(kind, what);
    }

    // Drops every posted task, timer and watch and ends tracking: a clean loop for the next test.
    void resetForTesting();

    // Used by ManualClock::advance on the main thread.
    void advanceManualClock(ManualClock& clock, double target);

    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

private:
    friend class Timer;
    struct Watch;

    RunLoop();
    ~RunLoop();

    struct Pass {
        bool work = false;         // a posted task or timer ran
        bool descriptors = false;  // a descriptor callback ran
    };
    Pass runPass(double maxWaitRealSeconds);
    Pass runPassTasks(double maxWaitRealSeconds);
    void wake();
    bool runPostedTasks();
    bool fireDueTimers();
    bool timerDue();
    void refreshDueHintLocked();
    bool pollDescriptors(int timeoutMs);
    std::optional<double> nextTimerDateLocked() const;
    void scheduleLocked(const std::shared_ptr<Timer>& timer, double due);
    void unscheduleLocked(Timer& timer);

    // Timer entry points.
    void addTimer(const std::shared_ptr<Timer>& timer, double firstFireDate);
    void invalidateTimer(Timer& timer);
    void setTimerFireDate(Timer& timer, double date);
    double timerFireDate(const Timer& timer) const;
    bool timerValid(const Timer& timer) const;
    // Runs the callback outside the lock; false when there was none to run.
    bool runTimerCallback(Timer& timer);

    const int ownerTid_;
    int epollFd_ = -1;
    int wakeFd_ = -1;

    // What is left of a batch runs before anything posted since, also in a run of the loop
    // nested in one of its tasks.
    PostedTaskQueue posted_;

    mutable std::mutex mutex_;  // timers and watches
    TimerHeap defaultTimers_;
    TimerHeap commonTimers_;
    uint64_t nextSequence_ = 1;
    // No later than the earliest scheduled due date, so the check between posted tasks
    // takes no lock until a timer may be due.
    static constexpr double kNoTimer = 1e300;
    std::atomic<double> nextDueHint_{kNoTimer};
    std::unordered_map<WatchId, std::shared_ptr<Watch>> watches_;
    WatchId nextWatchId_ = 1;
    std::atomic<size_t> watchCount_{0};

    TaskTimes taskTimes_;  // main thread only
    std::atomic<bool> tracking_{false};
    std::atomic<bool> stopRequested_{false};
};

}  // namespace fd
