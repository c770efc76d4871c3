#include "foundation/RunLoop.h"

#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/TimeoutFactor.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace fd {

namespace {

constexpr double kDueTolerance = 1e-6;
constexpr int kMaxEvents = 64;
constexpr int kMaxDescriptorOnlyPasses = 100;

int currentTid()
{
    thread_local const int tid = int(syscall(SYS_gettid));
    return tid;
}

uint32_t toEpoll(FdEvents events)
{
    uint32_t e = 0;
    if (has(events, FdEvents::Read))
        e |= EPOLLIN | EPOLLRDHUP;
    if (has(events, FdEvents::Write))
        e |= EPOLLOUT;
    return e;
}

FdEvents fromEpoll(uint32_t e, FdEvents wanted)
{
    FdEvents seen = FdEvents::None;
    if (has(wanted, FdEvents::Read) && (e & (EPOLLIN | EPOLLRDHUP | EPOLLHUP)))
        seen = seen | FdEvents::Read;
    if (has(wanted, FdEvents::Write) && (e & EPOLLOUT))
        seen = seen | FdEvents::Write;
    if (e & (EPOLLERR | EPOLLHUP))
        seen = seen | FdEvents::Error;
    return seen;
}

// Ordered keys need real numbers: NaN and +inf mean never, -inf means now.
double sanitizedDate(double date)
{
    if (std::isnan(date) || date > Timer::distantFuture)
        return Timer::distantFuture;
    if (std::isinf(date))
        return fd::clock().now();
    return date;
}

bool isManualClock()
{
    return dynamic_cast<ManualClock*>(&fd::clock()) != nullptr;
}

// Times one task when task times are on.
class TimedTask {
public:
    TimedTask(TaskTimes& times, const std::type_info& what) : times_(times.isOn() ? &times : nullptr)
    {
        if (times_)
            times_->taskBegins(what);
    }
    ~TimedTask()
    {
        if (times_)
            times_->taskEnds();
    }
    TimedTask(const TimedTask&) = delete;
    TimedTask& operator=(const TimedTask&) = delete;

private:
    TaskTimes* times_;
};

}  // namespace

struct RunLoop::Watch {
    int fd;
    FdEvents events;
    bool inEpoll;
    std::shared_ptr<std::function<void(FdEvents)>> callback;
};

RunLoop& RunLoop::main()
{
    // Never destroyed: other threads may still post while the process exits.
    static RunLoop* loop = new RunLoop();
    return *loop;
}

RunLoop::RunLoop() : ownerTid_(int(getpid()))
{
    epollFd_ = epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epollFd_ < 0 || wakeFd_ < 0) {
        std::perror("run loop");
        std::abort();
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
}

RunLoop::~RunLoop()
{
    close(wakeFd_);
    close(epollFd_);
}

bool RunLoop::isMainThread() const
{
    return currentTid() == ownerTid_;
}

void RunLoop::wake()
{
    uint64_t one = 1;
    [[maybe_unused]] auto n = write(wakeFd_, &one, sizeof one);
}

void RunLoop::post(std::function<void()> task)
{
    if (!task)
        return;
    if (posted_.push(std::move(task)))
        wake();
}

void RunLoop::stop()
{
    stopRequested_ = true;
    wake();
}

void RunLoop::run()
{
    if (!isMainThread())
        return;
    while (!stopRequested_.load())
        runOnce(-1);
    stopRequested_ = false;
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double realTimeoutSeconds)
{
    if (!isMainThread())
        return false;
    using Steady = std::chrono::steady_clock;
    // A slow machine lengthens the ceiling (TESSEL_TIMEOUT_FACTOR); a held condition still returns at once.
    const auto deadline = Steady::now() + std::chrono::duration<double>(std::max(0.0, scaledTimeout(realTimeoutSeconds)));
    for (;;) {
        if (condition())
            return true;
        const double left = std::chrono::duration<double>(deadline - Steady::now()).count();
        if (left <= 0)
            return false;
        runOnce(std::min(left, 0.01));
    }
}

void RunLoop::runUntilIdle()
{
    if (!isMainThread())
        return;
    // A descriptor that stays ready (write interest left on, a peer that keeps sending)
    // must not keep this from returning: passes that only served descriptors are capped.
    int descriptorOnlyPasses = 0;
    for (;;) {
        const Pass pass = runPass(0);
        if (pass.work)
            descriptorOnlyPasses = 0;
        else if (!pass.descriptors || ++descriptorOnlyPasses >= kMaxDescriptorOnlyPasses)
            return;
    }
}

bool RunLoop::runOnce(double maxWaitRealSeconds)
{
    const Pass pass = runPass(maxWaitRealSeconds);
    return pass.work || pass.descriptors;
}

RunLoop::Pass RunLoop::runPass(double maxWaitRealSeconds)
{
    Pass pass;
    if (!isMainThread())
        return pass;
    if (taskTimes_.isOn())
        taskTimes_.passBegins();
    pass = runPassTasks(maxWaitRealSeconds);
    if (taskTimes_.isOn())
        taskTimes_.passEnds();
    return pass;
}

RunLoop::Pass RunLoop::runPassTasks(double maxWaitRealSeconds)
{
    Pass pass;
    pass.work = runPostedTasks();
    pass.work = fireDueTimers() || pass.work;

    int timeoutMs = 0;
    if (!pass.work) {
        double wait = maxWaitRealSeconds;
        if (!isManualClock()) {
            if (auto next = nextTimerDate()) {
                const double untilDue = std::max(0.0, *next - fd::clock().now());
                wait = wait < 0 ? untilDue : std::min(wait, untilDue);
            }
        }
        if (stopRequested_.load())
            wait = 0;
        timeoutMs = wait < 0 ? -1 : int(std::ceil(wait * 1000.0));
    }
    if (timeoutMs == 0) {
        pass.descriptors = pollDescriptors(0);
        return pass;
    }
    // Posts write the wake-up only while the loop waits: announce the wait, and look once more.
    if (!posted_.prepareToWait())
        return pass;
    pass.descriptors = pollDescriptors(timeoutMs);
    posted_.waitEnded();
    return pass;
}

bool RunLoop::runPostedTasks()
{
    if (!posted_.beginBatch())
        return false;
    while (auto task = posted_.nextOfBatch()) {
        {
            // Destroyed before the next look at the timers: what it captured may post.
            const auto done = std::move(task);
            TimedTask timed(taskTimes_, done.target_type());
            done();
        }
        // A burst of posted work must not hold a due timer back: the rest of the batch runs
        // after the timers of this pass, before anything posted since.
        if (posted_.batchLeft() && timerDue())
            break;
    }
    return true;
}

bool RunLoop::timerDue()
{
    const double hint = nextDueHint_.load(std::memory_order_relaxed);
    if (hint == kNoTimer)
        return false;
    const double now = fd::clock().now();
    if (hint > now + kDueTolerance)
        return false;
    std::lock_guard lock(mutex_);
    refreshDueHintLocked();
    const auto next = nextTimerDateLocked();
    return next && *next <= now + kDueTolerance;
}

void RunLoop::refreshDueHintLocked()
{
    // Both sets, whether or not tracking holds the Default ones: the hint may be early, never late.
    double hint = kNoTimer;
    if (const auto* common = commonTimers_.top())
        hint = common->due;
    if (const auto* defaults = defaultTimers_.top())
        hint = std::min(hint, defaults->due);
    nextDueHint_.store(hint, std::memory_order_relaxed);
}

std::optional<double> RunLoop::nextTimerDateLocked() const
{
    std::optional<double> next;
    if (const auto* common = commonTimers_.top())
        next = common->due;
    if (const auto* defaults = tracking_.load() ? nullptr : defaultTimers_.top()) {
        const double d = defaults->due;
        if (!next || d < *next)
            next = d;
    }
    return next;
}

std::optional<double> RunLoop::nextTimerDate() const
{
    std::lock_guard lock(mutex_);
    return nextTimerDateLocked();
}

size_t RunLoop::timerCount() const
{
    std::lock_guard lock(mutex_);
    return defaultTimers_.size() + commonTimers_.size();
}

void RunLoop::scheduleLocked(const std::shared_ptr<Timer>& timer, double due)
{
    timer->due_ = due;
    timer->sequence_ = nextSequence_++;
    timer->scheduled_ = true;
    auto& heap = timer->mode_ == TimerMode::Common ? commonTimers_ : defaultTimers_;
    heap.push(timer);
    if (due < nextDueHint_.load(std::memory_order_relaxed))
        nextDueHint_.store(due, std::memory_order_relaxed);
}

void RunLoop::unscheduleLocked(Timer& timer)
{
    if (!timer.scheduled_)
        return;
    auto& heap = timer.mode_ == TimerMode::Common ? commonTimers_ : defaultTimers_;
    heap.remove(timer);
    timer.scheduled_ = false;
}

bool RunLoop::fireDueTimers()
{
    bool fired = false;
    // Only what is due at the start of the pass, so a fast repeating timer on the real clock
    // cannot starve tasks and sockets.
    const double now = fd::clock().now();
    // One at a time, so timers a callback schedules or invalidates are honoured.
    for (;;) {
        std::shared_ptr<Timer> timer;
        Timer::Callback callback;
        {
            std::lock_guard lock(mutex_);
            TimerHeap* from = nullptr;
            const auto* common = commonTimers_.top();
            const auto* defaults = tracking_.load() ? nullptr : defaultTimers_.top();
            if (common && common->due <= now + kDueTolerance)
                from = &commonTimers_;
            if (defaults && defaults->due <= now + kDueTolerance && (!from || TimerHeap::earlier(*defaults, *common)))
                from = &defaultTimers_;
            if (!from) {
                refreshDueHintLocked();
                return fired;
            }
            timer = from->pop();
            timer->scheduled_ = false;
            if (!timer->valid_)
                continue;
            // Moved out, so invalidation inside the callback cannot destroy it while it runs.
            callback = std::move(timer->callback_);
            timer->callback_ = nullptr;
            timer->fireCount_++;
        }
        fired = true;
        if (callback) {
            TimedTask timed(taskTimes_, callback.target_type());
            callback(*timer);
        }

        std::lock_guard lock(mutex_);
        if (!timer->valid_)
            continue;  // invalidated: the callback is released with `callback`, after the lock
        if (!timer->callback_)
            timer->callback_ = std::move(callback);
        if (timer->scheduled_)
            continue;  // re-armed by setFireDate in the callback
        if (!timer->repeats_) {
            timer->valid_ = false;
            callback = std::move(timer->callback_);
            continue;
        }
        const double after = fd::clock().now();
        double next = timer->anchor_ + double(timer->fireCount_) * timer->interval_;
        if (next <= after + kDueTolerance) {
            // Skip the firings missed while the loop was busy or held.
            const auto missed = uint64_t(std::floor((after - timer->anchor_) / timer->interval_)) + 1;
            timer->fireCount_ = std::max(timer->fireCount_, missed);
            next = timer->anchor_ + double(timer->fireCount_) * timer->interval_;
            if (next <= after + kDueTolerance) {
                timer->fireCount_++;
                next = timer->anchor_ + double(timer->fireCount_) * timer->interval_;
            }
        }
        scheduleLocked(timer, next);
    }
}

bool RunLoop::pollDescriptors(int timeoutMs)
{
    if (timeoutMs == 0 && watchCount_.load() == 0)
        return false;  // nothing to look at; a pending wake-up is drained by the next wait
    epoll_event events[kMaxEvents];
    int n = epoll_wait(epollFd_, events, kMaxEvents, timeoutMs);
    if (n <= 0)
        return false;
    bool did = false;
    for (int i = 0; i < n; ++i) {
        const WatchId id = events[i].data.u64;
        if (id == 0) {
            uint64_t count;
            while (read(wakeFd_, &count, sizeof count) > 0) {
            }
            continue;
        }
        std::shared_ptr<std::function<void(FdEvents)>> callback;
        FdEvents seen = FdEvents::None;
        {
            std::lock_guard lock(mutex_);
            auto it = watches_.find(id);
            if (it == watches_.end() || !it->second->inEpoll)
                continue;  // removed by an earlier callback of this pass
            seen = fromEpoll(events[i].events, it->second->events);
            callback = it->second->callback;
        }
        if (seen == FdEvents::None || !callback || !*callback)
            continue;
        did = true;
        TimedTask timed(taskTimes_, callback->target_type());
        (*callback)(seen);
    }
    return did;
}

WatchId RunLoop::watchFd(int fd, FdEvents events, std::function<void(FdEvents)> callback)
{
    if (fd < 0 || !callback)
        return 0;
    std::lock_guard lock(mutex_);
    const WatchId id = nextWatchId_++;
    auto watch = std::make_shared<Watch>(
        Watch{fd, events, false, std::make_shared<std::function<void(FdEvents)>>(std::move(callback))});
    if (events != FdEvents::None) {
        epoll_event ev{};
        ev.events = toEpoll(events);
        ev.data.u64 = id;
        if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &ev) != 0)
            return 0;
        watch->inEpoll = true;
    }
    watches_.emplace(id, std::move(watch));
    watchCount_ = watches_.size();
    if (!isMainThread())
        wake();
    return id;
}

void RunLoop::unwatchFd(WatchId id)
{
    std::lock_guard lock(mutex_);
    auto it = watches_.find(id);
    if (it == watches_.end())
        return;
    auto watch = it->second;
    watches_.erase(it);
    watchCount_ = watches_.size();
    if (!watch->inEpoll)
        return;
    watch->inEpoll = false;
    // A descriptor closed without unwatching may have been reused and watched again.
    for (const auto& [otherId, other] : watches_) {
        if (other->fd == watch->fd && other->inEpoll)
            return;
    }
    epoll_ctl(epollFd_, EPOLL_CTL_DEL, watch->fd, nullptr);
}

void RunLoop::updateWatch(WatchId id, FdEvents events)
{
    std::lock_guard lock(mutex_);
    auto it = watches_.find(id);
    if (it == watches_.end())
        return;
    Watch& watch = *it->second;
    // Level-triggered: asking again for what is watched already changes nothing.
    if (watch.inEpoll && watch.events == events)
        return;
    watch.events = events;
    if (events == FdEvents::None) {
        // Errors and hang-ups are reported even with no events asked for, so leave epoll.
        if (watch.inEpoll)
            epoll_ctl(epollFd_, EPOLL_CTL_DEL, watch.fd, nullptr);
        watch.inEpoll = false;
        return;
    }
    epoll_event ev{};
    ev.events = toEpoll(events);
    ev.data.u64 = id;
    if (watch.inEpoll) {
        epoll_ctl(epollFd_, EPOLL_CTL_MOD, watch.fd, &ev);
    } else if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, watch.fd, &ev) == 0) {
        watch.inEpoll = true;
    }
    if (!isMainThread())
        wake();
}

void RunLoop::setTracking(bool tracking)
{
    if (tracking_.exchange(tracking) != tracking)
        wake();
}

void RunLoop::resetForTesting()
{
    posted_.dropAll(isMainThread());
    std::vector<std::shared_ptr<Timer>> defaults, commons;
    std::unordered_map<WatchId, std::shared_ptr<Watch>> watches;
    std::vector<Timer::Callback> callbacks;
    {
        std::lock_guard lock(mutex_);
        defaults = defaultTimers_.takeAll();
        commons = commonTimers_.takeAll();
        watches.swap(watches_);
        watchCount_ = 0;
        nextDueHint_.store(kNoTimer, std::memory_order_relaxed);
        for (auto* timers : {&defaults, &commons}) {
            for (auto& timer : *timers) {
                timer->scheduled_ = false;
                timer->valid_ = false;
                callbacks.push_back(std::move(timer->callback_));
            }
        }
        for (auto& [id, watch] : watches) {
            if (watch->inEpoll)
                epoll_ctl(epollFd_, EPOLL_CTL_DEL, watch->fd, nullptr);
        }
    }
    tracking_ = false;
    stopRequested_ = false;
    taskTimes_.stop();
    // The dropped tasks and callbacks are destroyed here, outside the lock.
}

void RunLoop::advanceManualClock(ManualClock& clock, double target)
{
    if (!isMainThread()) {
        clock.setTimeOnly(target);
        wake();
        return;
    }
    for (;;) {
        runUntilIdle();
        const auto next = nextTimerDate();
        if (!next || *next > target + kDueTolerance)
            break;
        if (*next > clock.now())
            clock.setTimeOnly(*next);
    }
    if (target > clock.now())
        clock.setTimeOnly(target);
    runUntilIdle();
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer, double firstFireDate)
{
    firstFireDate = sanitizedDate(firstFireDate);
    {
        std::lock_guard lock(mutex_);
        timer->anchor_ = firstFireDate;
        timer->fireCount_ = 0;
        scheduleLocked(timer, firstFireDate);
    }
    if (!isMainThread())
        wake();  // the loop may be asleep until a later date
}

void RunLoop::invalidateTimer(Timer& timer)
{
    // Whatever the timer and its callback own is released after the lock, never under it:
    // their destructors may post or touch other timers.
    const auto keep = timer.weak_from_this().lock();
    Timer::Callback released;
    {
        std::lock_guard lock(mutex_);
        timer.valid_ = false;
        unscheduleLocked(timer);
        released = std::move(timer.callback_);
    }
}

void RunLoop::setTimerFireDate(Timer& timer, double date)
{
    const auto keep = timer.weak_from_this().lock();
    if (!keep)
        return;
    date = sanitizedDate(date);
    {
        std::lock_guard lock(mutex_);
        if (!timer.valid_)
            return;
        unscheduleLocked(timer);
        timer.anchor_ = date;
        timer.fireCount_ = 0;
        scheduleLocked(keep, date);
    }
    if (!isMainThread())
        wake();
}

double RunLoop::timerFireDate(const Timer& timer) const
{
    std::lock_guard lock(mutex_);
    return timer.scheduled_ ? timer.due_ : 0.0;
}

bool RunLoop::timerValid(const Timer& timer) const
{
    std::lock_guard lock(mutex_);
    return timer.valid_;
}

bool RunLoop::runTimerCallback(Timer& timer)
{
    Timer::Callback callback;
    {
        std::lock_guard lock(mutex_);
        if (!timer.valid_ || !timer.callback_)
            return false;
        callback = std::move(timer.callback_);
        timer.callback_ = nullptr;
    }
    callback(timer);
    std::lock_guard lock(mutex_);
    if (timer.valid_ && !timer.callback_)
        timer.callback_ = std::move(callback);
    return true;
    // An invalidated timer's callback is destroyed here, after the lock is released.
}

}  // namespace fd
