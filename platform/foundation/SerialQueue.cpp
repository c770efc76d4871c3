#include "foundation/SerialQueue.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace fd {

namespace {
// Queues whose task the current thread is running, innermost last.
thread_local std::vector<const void*> runningQueues;

struct RunningScope {
    explicit RunningScope(const void* q) { runningQueues.push_back(q); }
    ~RunningScope() { runningQueues.pop_back(); }
};
}  // namespace

struct SerialQueue::State {
    std::mutex mutex;
    std::condition_variable wakeWorker;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread worker;

    void loop()
    {
        RunningScope scope(this);
        std::unique_lock lock(mutex);
        for (;;) {
            wakeWorker.wait(lock, [&] { return stopping || !tasks.empty(); });
            if (tasks.empty())
                return;  // stopping and drained
            auto task = std::move(tasks.front());
            tasks.pop_front();
            lock.unlock();
            task();
            task = nullptr;  // captured state goes on the worker, outside the lock
            lock.lock();
        }
    }
};

SerialQueue::SerialQueue(std::string label) : label_(std::move(label)), state_(std::make_shared<State>())
{
    auto state = state_;
    state_->worker = std::thread([state] { state->loop(); });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(state_->mutex);
        state_->stopping = true;
    }
    state_->wakeWorker.notify_one();
    if (state_->worker.get_id() == std::this_thread::get_id())
        state_->worker.detach();  // the last owner went inside one of our own tasks
    else if (state_->worker.joinable())
        state_->worker.join();
}

void SerialQueue::async(std::function<void()> task)
{
    if (!task)
        return;
    {
        std::lock_guard lock(state_->mutex);
        state_->tasks.push_back(std::move(task));
    }
    state_->wakeWorker.notify_one();
}

bool SerialQueue::isCurrent() const
{
    const void* me = state_.get();
    return std::find(runningQueues.begin(), runningQueues.end(), me) != runningQueues.end();
}

void SerialQueue::sync(const std::function<void()>& task)
{
    if (!task)
        return;
    if (isCurrent()) {
        task();
        return;
    }
    // The worker reaches a barrier, hands the queue over and waits; the task runs here.
    struct Handover {
        std::mutex mutex;
        std::condition_variable cv;
        bool reached = false;
        bool done = false;
    };
    auto handover = std::make_shared<Handover>();
    async([handover] {
        std::unique_lock lock(handover->mutex);
        handover->reached = true;
        handover->cv.notify_all();
        handover->cv.wait(lock, [&] { return handover->done; });
    });
    {
        std::unique_lock lock(handover->mutex);
        handover->cv.wait(lock, [&] { return handover->reached; });
    }
    struct Release {
        Handover& h;
        ~Release()
        {
            {
                std::lock_guard lock(h.mutex);
                h.done = true;
            }
            h.cv.notify_all();
        }
    } release{*handover};
    RunningScope scope(state_.get());
    task();
}

}  // namespace fd
