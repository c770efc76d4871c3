/*
 * Counts outstanding work under one mutex and holds notifications back until the count returns to
 * zero. Each callback is wrapped at registration in a closure that hands it to its queue, so the
 * thread making the last leave() dispatches callbacks and does not run them itself. wait() sleeps
 * on the condition variable that leave() signals.
 */
#include "foundation/DispatchGroup.h"

#include "foundation/MainQueue.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace fd {

struct DispatchGroup::State {
    mutable std::mutex mutex;
    mutable std::condition_variable empty;
    int count = 0;
    std::vector<std::function<void()>> waiting;  // notifications, already bound to their queue
};

DispatchGroup::DispatchGroup() : state_(std::make_shared<State>()) {}

void DispatchGroup::enter()
{
    std::lock_guard lock(state_->mutex);
    ++state_->count;
}

void DispatchGroup::leave()
{
    // Notifications are swapped out under the lock, so each starts once, and started after it is
    // released, so starting them cannot deadlock on this mutex.
    std::vector<std::function<void()>> ready;
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count == 0)
            return;
        if (--state_->count > 0)
            return;
        ready.swap(state_->waiting);
        state_->empty.notify_all();
    }
    for (auto& start : ready)
        start();
}

void DispatchGroup::async(std::function<void()> task, QueuePriority priority)
{
    // Entering before the dispatch means a wait() or notify() right after async() already counts
    // the task.
    enter();
    // The closure's copy shares the state and keeps it alive if the caller's group goes first.
    dispatchGlobal([group = *this, task = std::move(task)]() mutable {
        task();
        group.leave();
    }, priority);
}

void DispatchGroup::notifyMain(std::function<void()> callback)
{
    auto start = [callback = std::move(callback)]() mutable { dispatchMain(std::move(callback)); };
    {
        // Testing the count and queueing under one lock stops the last leave() from slipping
        // between them and stranding the callback.
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->waiting.push_back(std::move(start));
            return;
        }
    }
    start();
}

void DispatchGroup::notify(std::function<void()> callback, QueuePriority priority)
{
    auto start = [callback = std::move(callback), priority]() mutable { dispatchGlobal(std::move(callback), priority); };
    {
        std::lock_guard lock(state_->mutex);
        if (state_->count > 0) {
            state_->waiting.push_back(std::move(start));
            return;
        }
    }
    start();
}

bool DispatchGroup::wait(double realTimeoutSeconds) const
{
    std::unique_lock lock(state_->mutex);
    auto isEmpty = [&] { return state_->count == 0; };
    if (realTimeoutSeconds < 0) {
        state_->empty.wait(lock, isEmpty);
        return true;
    }
    return state_->empty.wait_for(lock, std::chrono::duration<double>(realTimeoutSeconds), isEmpty);
}

int DispatchGroup::count() const
{
    std::lock_guard lock(state_->mutex);
    return state_->count;
}

}  // namespace fd
