#include "foundation/OperationQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace fd {

namespace {
// The queue whose operation this thread is running, if any.
thread_local const void* currentQueueState = nullptr;
}  // namespace

struct OperationQueue::State : std::enable_shared_from_this<OperationQueue::State> {
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> pending;
    int maxConcurrent = defaultMaxConcurrentOperationCount;
    int running = 0;   // operations running now
    int workers = 0;   // worker threads alive

    int limit() const
    {
        if (maxConcurrent > 0)
            return maxConcurrent;
        return int(std::max(1u, std::thread::hardware_concurrency()));
    }

    // Starts workers while there is work and room. Called with the lock held.
    void startWorkersLocked()
    {
        while (workers < limit() && workers < int(pending.size()) + running) {
            ++workers;
            std::thread([self = shared_from_this()] { self->work(); }).detach();
        }
    }

    void work()
    {
        currentQueueState = this;
        std::unique_lock lock(mutex);
        for (;;) {
            if (pending.empty() || running >= limit()) {
                --workers;
                changed.notify_all();
                return;
            }
            auto op = std::move(pending.front());
            pending.pop_front();
            ++running;
            lock.unlock();
            op();
            op = nullptr;
            lock.lock();
            --running;
            changed.notify_all();
        }
    }
};

OperationQueue::OperationQueue() : state_(std::make_shared<State>()) {}

OperationQueue::~OperationQueue()
{
    // An operation may hold the last owner of its own queue; waiting there would wait for
    // itself. The workers keep the shared state alive and finish what is queued.
    if (currentQueueState == state_.get())
        return;
    waitUntilAllOperationsAreFinished();
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    std::lock_guard lock(state_->mutex);
    state_->maxConcurrent = count > 0 ? count : defaultMaxConcurrentOperationCount;
    state_->startWorkersLocked();
}

int OperationQueue::maxConcurrentOperationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->maxConcurrent;
}

void OperationQueue::addOperation(std::function<void()> operation)
{
    if (!operation)
        return;
    std::lock_guard lock(state_->mutex);
    state_->pending.push_back(std::move(operation));
    state_->startWorkersLocked();
}

void OperationQueue::cancelAllOperations()
{
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(state_->mutex);
        dropped.swap(state_->pending);
        state_->changed.notify_all();
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    std::unique_lock lock(state_->mutex);
    state_->changed.wait(lock, [&] { return state_->pending.empty() && state_->running == 0; });
}

size_t OperationQueue::operationCount() const
{
    std::lock_guard lock(state_->mutex);
    return state_->pending.size() + size_t(state_->running);
}

}  // namespace fd
