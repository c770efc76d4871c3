#pragma once

#include <functional>
#include <memory>
#include <string>

namespace fd {

// Runs tasks one at a time, in order, on a worker thread of its own.
// sync() waits for the tasks before it, then runs the task on the calling thread while the
// worker waits (at once when the queue is idle); from inside the queue (also through nested
// sync() calls into other queues) it runs the task inline, so it never deadlocks on itself.
// Destruction runs the tasks already queued, then ends the worker; inside one of its own
// tasks it does not wait, and the worker finishes them on its own.
class SerialQueue {
public:
    explicit SerialQueue(std::string label);
    ~SerialQueue();

    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void async(std::function<void()> task);
    void sync(const std::function<void()>& task);

    const std::string& label() const { return label_; }
    // True while running a task of this queue (on its worker, or inline through sync()).
    bool isCurrent() const;

private:
    struct State;
    const std::string label_;
    std::shared_ptr<State> state_;
};

}  // namespace fd
