/*
 * Tests two ways of running work on other threads: a serial queue that runs one task at a time in
 * order, with async and blocking sync, and an operation queue with an adjustable limit on how many
 * run at once. Waiting is done with sync, futures or condition variables rather than sleeps. Both
 * queues finish the work they hold when destroyed, and both may lose their last owner from inside
 * their own work.
 */
#include "foundation/OperationQueue.h"
#include "foundation/SerialQueue.h"
#include "foundation/TimeoutFactor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SerialQueueTest, RunsTasksInOrderOneAtATimeOffTheCallingThread)
{
    fd::SerialQueue queue("test.serial");
    EXPECT_EQ(queue.label(), "test.serial");
    EXPECT_FALSE(queue.isCurrent());
    std::vector<int> order;  // touched only by queue tasks
    std::atomic<int> running{0}, maxRunning{0};
    std::atomic<bool> onCaller{false}, notCurrent{false};
    const auto caller = std::this_thread::get_id();
    // Each task counts itself in and out, so two tasks overlapping would show as a count of 2.
    auto task = [&](int i) {
        const int now = ++running;
        maxRunning = std::max(maxRunning.load(), now);
        order.push_back(i);
        if (std::this_thread::get_id() == caller)
            onCaller = true;
        if (!queue.isCurrent())
            notCurrent = true;
        --running;
    };
    // Async tasks from two threads interleaved with sync ones: never two at once.
    std::thread other([&] {
        // The offset of 10000 marks the tasks of this thread, so the two sources can be told apart
        // in the shared order.
        for (int i = 0; i < 500; ++i)
            queue.async([&, i] { task(10000 + i); });
    });
    for (int i = 0; i < 500; ++i) {
        queue.async([&, i] { task(i); });
        if (i % 50 == 0)
            queue.sync([&] { ++running; maxRunning = std::max(maxRunning.load(), running.load()); --running; });
    }
    other.join();
    // An empty sync returns only after every task queued before it, so order can be read here
    // without a lock.
    queue.sync([] {});
    EXPECT_EQ(maxRunning.load(), 1);
    EXPECT_FALSE(onCaller.load());
    EXPECT_FALSE(notCurrent.load());
    ASSERT_EQ(order.size(), 1000u);
    std::vector<int> mine, theirs;
    // How the two threads interleave is not fixed. Only the order within each thread's own tasks
    // is promised, so the list is split before checking.
    for (int v : order)
        (v < 10000 ? mine : theirs).push_back(v);
    EXPECT_TRUE(std::is_sorted(mine.begin(), mine.end()));
    EXPECT_TRUE(std::is_sorted(theirs.begin(), theirs.end()));
}

TEST(SerialQueueTest, SyncSeesEveryEarlierTaskDone)
{
    fd::SerialQueue queue("test.sync");
    // A plain int is enough, since only tasks of this one queue touch it and they never overlap.
    int counter = 0;
    for (int i = 0; i < 100; ++i)
        queue.async([&] { ++counter; });
    int seen = -1;
    bool current = false;
    queue.sync([&] {
        seen = counter;
        current = queue.isCurrent();
    });
    EXPECT_EQ(seen, 100);
    EXPECT_TRUE(current);
}

TEST(SerialQueueTest, SyncFromInsideTheQueueRunsInlineEvenThroughAnotherQueue)
{
    fd::SerialQueue a("a"), b("b");
    std::vector<std::string> steps;
    std::atomic<bool> done{false};
    a.async([&] {
        a.sync([&] { steps.push_back("a-in-a"); });
        b.sync([&] {
            steps.push_back("b-in-a");
            a.sync([&] { steps.push_back("a-in-b-in-a"); });  // would deadlock if it queued
        });
        done = true;
    });
    // Waits for the outer task, so that done and steps are complete when they are checked.
    a.sync([] {});
    EXPECT_TRUE(done.load());
    EXPECT_EQ(steps, (std::vector<std::string>{"a-in-a", "b-in-a", "a-in-b-in-a"}));
}

TEST(SerialQueueTest, DestructionRunsQueuedTasks)
{
    // Declared outside the block, because the tasks still write to it while the queue is being
    // destroyed at the closing brace.
    std::atomic<int> ran{0};
    {
        fd::SerialQueue queue("drain");
        for (int i = 0; i < 200; ++i)
            queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 200);
}

TEST(SerialQueueTest, TaskMayReleaseTheLastOwnerOfItsQueue)
{
    for (bool inSync : {false, true}) {
        SCOPED_TRACE(inSync);
        std::promise<void> lastRan;
        auto finished = lastRan.get_future();
        auto queue = std::make_shared<fd::SerialQueue>("owned");
        auto body = [&lastRan, owner = queue]() mutable {
            owner->async([&lastRan] { lastRan.set_value(); });  // queued behind this task
            owner.reset();                                     // the last owner goes here
        };
        // Dropped inline in sync() with nothing queued: the caller must not touch freed state.
        if (inSync) {
            auto lone = std::make_shared<fd::SerialQueue>("lone");
            // Taken before lone is moved into the closure. Afterwards lone is null, but the call
            // still needs the queue's address.
            auto* raw = lone.get();
            raw->sync([owner = std::move(lone)]() mutable { owner.reset(); });
        }
        if (inSync) {
            auto* raw = queue.get();
            queue.reset();
            raw->sync(body);
        } else {
            queue->async(body);
            queue.reset();
        }
        // The future becomes ready only when the task queued behind body has run. The time limit
        // turns a lost task into a failure instead of a hang.
        ASSERT_EQ(finished.wait_for(std::chrono::duration<double>(fd::scaledTimeout(10))), std::future_status::ready);
    }
}

// Each operation waits until `limit` operations run at once (or every operation has started),
// so the highest overlap seen is exactly the limit, without timing.
TEST(OperationQueueTest, RunsAtMostTheMaximumAtOnce)
{
    for (int limit : {1, 2, 3}) {
        SCOPED_TRACE(limit);
        fd::OperationQueue queue;
        queue.setMaxConcurrentOperationCount(limit);
        EXPECT_EQ(queue.maxConcurrentOperationCount(), limit);
        constexpr int kOps = 10;
        std::mutex m;
        std::condition_variable cv;
        int running = 0, started = 0, maxRunning = 0, finished = 0;
        std::vector<int> startOrder;
        for (int i = 0; i < kOps; ++i) {
            queue.addOperation([&, i] {
                // The mutex guards all the plain counters and startOrder. Waiting on the condition
                // variable releases it, so other operations can get in and be counted.
                std::unique_lock lock(m);
                ++running;
                ++started;
                startOrder.push_back(i);
                maxRunning = std::max(maxRunning, running);
                cv.notify_all();
                // The second condition lets the last operations out. With a limit of 3, once all
                // 10 have started and one leaves, only 2 are running and no other will come to
                // make it 3 again.
                cv.wait(lock, [&] { return running >= limit || started == kOps; });
                --running;
                ++finished;
                cv.notify_all();
            });
        }
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(finished, kOps);
        EXPECT_EQ(maxRunning, limit);
        EXPECT_EQ(queue.operationCount(), 0u);
        // With one operation at a time, they must start in the order they were added. With more,
        // they race for the mutex, so startOrder proves nothing.
        if (limit == 1) {
            EXPECT_TRUE(std::is_sorted(startOrder.begin(), startOrder.end()));
        }
    }
}

TEST(OperationQueueTest, CancelDropsOperationsNotStarted)
{
    fd::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(1);
    std::mutex m;
    std::condition_variable cv;
    bool firstStarted = false, release = false;
    std::atomic<int> ran{0};
    // Holds the only slot until release is set, so the five operations added next cannot start
    // before the cancel.
    queue.addOperation([&] {
        std::unique_lock lock(m);
        firstStarted = true;
        cv.notify_all();
        cv.wait(lock, [&] { return release; });
        ++ran;
    });
    for (int i = 0; i < 5; ++i)
        queue.addOperation([&] { ++ran; });
    {
        std::unique_lock lock(m);
        // Without this wait the first operation might not have started yet, and the cancel would
        // drop it as well.
        cv.wait(lock, [&] { return firstStarted; });
    }
    // The one running counts along with the five waiting.
    EXPECT_EQ(queue.operationCount(), 6u);
    queue.cancelAllOperations();
    {
        std::lock_guard lock(m);
        // Set under the mutex, so the waiting operation cannot miss the change between checking
        // release and going to sleep.
        release = true;
    }
    cv.notify_all();
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(ran.load(), 1);
}

TEST(OperationQueueTest, OperationMayReleaseTheLastOwnerOfItsQueue)
{
    // These promises outlive the block because operations still use them after the local queue
    // pointer is gone.
    std::promise<void> localDropped, lastRan;
    auto dropped = localDropped.get_future();
    auto finished = lastRan.get_future();
    {
        auto queue = std::make_shared<fd::OperationQueue>();
        queue->setMaxConcurrentOperationCount(1);
        // Blocks the single slot until the local pointer has been dropped, which keeps the
        // operation behind it from releasing its owner too early.
        queue->addOperation([&dropped] { dropped.wait(); });
        // Runs once only this operation owns the queue, and drops it.
        queue->addOperation([owner = queue]() mutable { owner.reset(); });
        queue->addOperation([&lastRan] { lastRan.set_value(); });  // still runs afterwards
    }
    // The block above has ended, so from here on the queue is kept alive only by the operation
    // that holds owner.
    localDropped.set_value();
    ASSERT_EQ(finished.wait_for(std::chrono::duration<double>(fd::scaledTimeout(10))), std::future_status::ready);
}

TEST(OperationQueueTest, WaitOnAnEmptyQueueReturnsAndDestructionDrains)
{
    std::atomic<int> ran{0};
    {
        fd::OperationQueue queue;
        // With nothing added there is nothing to wait for. The 100 operations added next are never
        // waited for explicitly, so the count of 100 shows that destruction runs them rather than
        // dropping them as cancel does.
        queue.waitUntilAllOperationsAreFinished();
        for (int i = 0; i < 100; ++i)
            queue.addOperation([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 100);
}

}  // namespace
