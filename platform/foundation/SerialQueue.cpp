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
    bool busy = false;  // a task runs: on the worker, or inline in a sync() caller
    std::thread worker;

    void loop()
    {
        RunningScope scope(this);
        std::unique_lock lock(mutex);
        for (;;) {
            wakeWorker.wait(lock, [&] { return (!tasks.empty() && !busy) || (stopping && tasks.empty()); });
            if (tasks.empty())
                return;  // stopping and drained
            auto task = std::move(tasks.front());
            tasks.pop_front();
            busy = true;
            lock.unlock();
            task();
            task = nullptr;  // captured state goes on the worker, outside the lock
            lock.lock();
            busy = false;
        }
    }

    // Takes the queue for the calling thread when nothing is queued or running.
    bool tryTakeIdle()
    {
        std::lock_guard lock(mutex);
        if (busy || !tasks.empty())
            return false;
        busy = true;
        return true;
    }

    void releaseIdle()
    {
        {
            std::lock_guard lock(mutex);
            busy = false;
        }
        wakeWorker.notify_one();  // tasks queued meanwhile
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
    if (isCurrent())
        state_->worker.detach();  // the last owner went inside one of our own tasks (maybe inline in sync)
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
    // The task may destroy this queue; the state stays alive through this copy.
    const std::shared_ptr<State> state = state_;
    if (state->tryTakeIdle()) {
        // Idle: run here at once, no hand-over with the worker.
        struct Release {
            State& s;
            ~Release() { s.releaseIdle(); }
        } release{*state};
        RunningScope scope(state.get());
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
    RunningScope scope(state.get());
    task();
}

}  // namespace fd
