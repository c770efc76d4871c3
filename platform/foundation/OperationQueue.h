#pragma once

#include <functional>
#include <memory>

namespace fd {

// Runs operations on worker threads, at most maxConcurrentOperationCount at once, in the
// order added. Workers start on demand and end when idle. Destruction waits for the queue
// to drain, except inside one of its own operations (which may hold the last owner of the
// queue): then the workers finish the queued operations on their own.
// waitUntilAllOperationsAreFinished must not be called from the queue's own operations.
class OperationQueue {
public:
    static constexpr int defaultMaxConcurrentOperationCount = -1;  // = hardware threads

    OperationQueue();
    ~OperationQueue();

    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void setMaxConcurrentOperationCount(int count);
    int maxConcurrentOperationCount() const;

    void addOperation(std::function<void()> operation);
    // Drops the operations not started yet.
    void cancelAllOperations();
    // Blocks until every added operation has finished (do not call from an operation).
    void waitUntilAllOperationsAreFinished();
    // Operations queued or running.
    size_t operationCount() const;

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace fd
