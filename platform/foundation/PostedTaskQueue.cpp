/*
 * Passes tasks from posting threads to one consumer through a linked list of fixed-size blocks.
 * push fills the tail block under the spin lock; beginBatch detaches the whole list, which the
 * consumer then reads without locking. Blocks it has emptied collect in spent_ and go back to the
 * spare list when the batch is used up. Around a sleep the consumer calls prepareToWait and then
 * waitEnded, and push's result tells the poster whether to wake it.
 */
#include "foundation/PostedTaskQueue.h"

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace fd {

namespace {

constexpr size_t kBlockTasks = 256;
// Blocks kept for later posts (about 1 MiB): a stream of posts that outpaces the loop's wake-up
// reuses them rather than asking the allocator again.
constexpr size_t kSpareBlocks = 128;

void pause()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

void PostedTaskQueue::SpinLock::lock()
{
    for (int spins = 0;; ++spins) {
        // The relaxed load comes first so that spinning threads mostly read; the exchange, which
        // writes the cache line, is tried only when the lock looks free.
        if (!locked_.load(std::memory_order_relaxed) && !locked_.exchange(true, std::memory_order_acquire))
            return;
        if (spins < 100)
            pause();
        else
            std::this_thread::yield();  // the holder may have lost its processor
    }
}

struct PostedTaskQueue::Block {
    std::array<Task, kBlockTasks> tasks;
    size_t count = 0;
    Block* next = nullptr;
};

// Takes no lock, so no thread may still be posting or running a batch.
PostedTaskQueue::~PostedTaskQueue()
{
    destroy(head_);
    destroy(spare_);
    destroy(batch_);
    destroy(spent_);
}

void PostedTaskQueue::destroy(Block* blocks)
{
    while (blocks) {
        Block* next = blocks->next;
        delete blocks;
        blocks = next;
    }
}

bool PostedTaskQueue::push(Task task)
{
    std::unique_ptr<Block> fresh;  // made outside the lock when no spare block is left
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (!tail_ || tail_->count == kBlockTasks) {
                Block* block = spare_;
                if (block) {
                    spare_ = block->next;
                    --spareCount_;
                    block->next = nullptr;
                } else {
                    // On the first pass fresh is empty and this yields null, so the lock is
                    // dropped to allocate and the loop tries again. If room or a spare has
                    // appeared by then, the unique_ptr frees the unused block.
                    block = fresh.release();
                }
                if (block) {
                    if (tail_) {
                        tail_->next = block;
                    } else {
                        head_ = block;
                        // Relaxed is enough because the flag is only a hint: beginBatch looks at
                        // head_ again under the lock.
                        queued_.store(true, std::memory_order_relaxed);
                    }
                    tail_ = block;
                }
            }
            if (tail_ && tail_->count < kBlockTasks) {
                tail_->tasks[tail_->count++] = std::move(task);
                break;
            }
        }
        fresh = std::make_unique<Block>();
    }
    // The consumer announced its wait before its last look under the lock: a push that came
    // after that look sees the announcement. Only one post of a wait asks for the wake-up.
    return waiting_.load(std::memory_order_seq_cst) && waiting_.exchange(false, std::memory_order_seq_cst);
}

bool PostedTaskQueue::beginBatch()
{
    // An unfinished batch carries on, so tasks posted meanwhile wait for the next one.
    if (batchLeft())
        return true;
    // Puts the fully read last block away before batch_ is overwritten below, which would leak it.
    retireDoneBlocks();
    if (!queued_.load(std::memory_order_acquire))
        return false;
    std::lock_guard lock(mutex_);
    if (!head_)
        return false;
    batch_ = head_;
    batchAt_ = 0;
    head_ = tail_ = nullptr;
    queued_.store(false, std::memory_order_relaxed);
    return true;
}

bool PostedTaskQueue::batchLeft() const
{
    // A following block holds at least one task, since push links a block and fills its first slot
    // under the same lock.
    return batch_ && (batchAt_ < batch_->count || batch_->next);
}

void PostedTaskQueue::retireDoneBlocks()
{
    while (batch_ && batchAt_ == batch_->count) {
        Block* done = batch_;
        batch_ = done->next;
        batchAt_ = 0;
        done->count = 0;  // its tasks were taken out
        done->next = spent_;
        spent_ = done;
    }
    // Handing the blocks back only at the end takes the lock once per batch instead of once per
    // block.
    if (!batch_)
        recycle(std::exchange(spent_, nullptr));
}

PostedTaskQueue::Task PostedTaskQueue::nextOfBatch()
{
    retireDoneBlocks();
    if (!batch_)
        return {};
    // Leaving an empty function in the slot makes the captured objects die with the returned task,
    // not linger in a block kept for reuse.
    return std::exchange(batch_->tasks[batchAt_++], nullptr);
}

void PostedTaskQueue::recycle(Block* blocks)
{
    if (!blocks)
        return;
    {
        std::lock_guard lock(mutex_);
        while (blocks && spareCount_ < kSpareBlocks) {
            Block* next = blocks->next;
            blocks->next = spare_;
            spare_ = blocks;
            ++spareCount_;
            blocks = next;
        }
    }
    // Blocks beyond the spare limit are freed here, after the lock is released.
    destroy(blocks);
}

bool PostedTaskQueue::prepareToWait()
{
    waiting_.store(true, std::memory_order_seq_cst);
    std::lock_guard lock(mutex_);
    if (!head_)
        return true;
    // A push may already have seen the announcement and asked for a wake-up, so the consumer can
    // be woken without having slept.
    waiting_.store(false, std::memory_order_relaxed);
    return false;
}

void PostedTaskQueue::waitEnded()
{
    waiting_.store(false, std::memory_order_relaxed);
}

void PostedTaskQueue::dropAll(bool withBatch)
{
    Block* dropped = nullptr;
    {
        std::lock_guard lock(mutex_);
        dropped = head_;
        head_ = tail_ = nullptr;
        queued_.store(false, std::memory_order_relaxed);
    }
    // A task's captures may post again as they are destroyed; under the lock, which is not
    // recursive, that would spin forever.
    destroy(dropped);
    if (withBatch) {
        destroy(std::exchange(batch_, nullptr));
        destroy(std::exchange(spent_, nullptr));
        batchAt_ = 0;
    }
}

}  // namespace fd
