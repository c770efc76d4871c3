#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

namespace fd {

// Tasks posted from any thread to the one thread that runs them (the consumer), which sleeps
// while none are left. A post asks for a wake-up only when the consumer waits or is about to:
// the consumer announces its wait, then looks at the queue once more before it sleeps, so a post
// either lands before that look or sees the announcement.
//
// Tasks come out in one order that agrees with the posts (a post that happens before another
// comes out first), in batches: a batch is everything queued when it begins. Tasks are kept in
// blocks that the consumer hands back for later posts, so posting allocates nothing but what a
// task's callable itself needs, and a burst leaves little memory behind.
class PostedTaskQueue {
public:
    using Task = std::function<void()>;

    PostedTaskQueue() = default;
    ~PostedTaskQueue();
    PostedTaskQueue(const PostedTaskQueue&) = delete;
    PostedTaskQueue& operator=(const PostedTaskQueue&) = delete;

    // Any thread. True when the consumer waits or is about to, and must be woken.
    bool push(Task task);

    // Consumer: begins a batch of the tasks queued now, unless one is under way. False when
    // there is nothing to run.
    bool beginBatch();
    // Consumer: the batch's next task; empty once the batch is done.
    Task nextOfBatch();
    // Consumer: whether the batch under way has tasks left.
    bool batchLeft() const;

    // Consumer: announces a wait. False, and no wait announced, when a task is queued.
    bool prepareToWait();
    // Consumer: the wait is over (woken or not).
    void waitEnded();

    // Drops the queued tasks and, called by the consumer (withBatch), the rest of its batch.
    // Tasks are destroyed after the lock is released.
    void dropAll(bool withBatch);

private:
    struct Block;
    static void destroy(Block* blocks);
    void recycle(Block* blocks);
    void retireDoneBlocks();

    // Holds are short (a push, taking the queue, handing blocks back): a thread that finds the
    // lock taken spins, then yields, rather than sleeping and making the holder wake it.
    class SpinLock {
    public:
        void lock();
        void unlock() { locked_.store(false, std::memory_order_release); }

    private:
        std::atomic<bool> locked_{false};
    };

    // Posting side, under the lock.
    SpinLock mutex_;
    Block* head_ = nullptr;
    Block* tail_ = nullptr;
    Block* spare_ = nullptr;  // emptied blocks for later posts
    size_t spareCount_ = 0;

    // Set under the lock when the queue fills, cleared when a batch takes it: the consumer looks
    // without locking, away from the lock's cache line while posts come in.
    alignas(64) std::atomic<bool> queued_{false};
    // Written only around the consumer's waits, read by every post.
    alignas(64) std::atomic<bool> waiting_{false};

    // Consumer side.
    alignas(64) Block* batch_ = nullptr;
    size_t batchAt_ = 0;
    Block* spent_ = nullptr;
};

}  // namespace fd
