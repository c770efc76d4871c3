/*
 * Covers groups that count outstanding work and report when the count reaches zero, on the main
 * loop or on the global queue, and calls posted to the main loop after a delay. Work enters a
 * group through async or by paired enter and leave.
 */
#include "LoopFixture.h"

#include "foundation/DispatchGroup.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace {

class DispatchGroupTest : public LoopFixture {};

TEST_F(DispatchGroupTest, NotifiesOnTheMainLoopAfterEveryTask)
{
    auto& loop = fd::RunLoop::main();
    fd::DispatchGroup group;
    std::atomic<int> done{0};
    std::atomic<bool> onMain{false};
    for (auto priority : {fd::QueuePriority::High, fd::QueuePriority::Default, fd::QueuePriority::Low,
                          fd::QueuePriority::Background}) {
        for (int i = 0; i < 25; ++i)
            group.async([&] {
                if (loop.isMainThread())
                    onMain = true;
                // Counted last, so a task that shows up in done has already recorded which thread
                // it ran on.
                ++done;
            }, priority);
    }
    int seenAtNotify = -1;
    bool notified = false;
    group.notifyMain([&] {
        EXPECT_TRUE(loop.isMainThread());
        seenAtNotify = done.load();
        notified = true;
    });
    // The notification is delivered by the main loop, so this thread has to run the loop rather
    // than block. By then all 4 * 25 = 100 tasks must be counted.
    EXPECT_TRUE(loop.runUntil([&] { return notified; }, 30));
    EXPECT_EQ(seenAtNotify, 100);
    EXPECT_FALSE(onMain.load());
    EXPECT_EQ(group.count(), 0);
}

TEST_F(DispatchGroupTest, EnterLeaveWaitAndNotifyOnAnEmptyGroup)
{
    fd::DispatchGroup group;
    bool notified = false;
    group.notifyMain([&] { notified = true; });  // empty: at once
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(notified);

    group.enter();
    group.enter();
    // Two enters are open, so a wait with no time allowed fails.
    EXPECT_FALSE(group.wait(0));
    std::atomic<bool> globalNotified{false};
    group.notify([&] { globalNotified = true; });
    group.leave();
    EXPECT_EQ(group.count(), 1);
    EXPECT_FALSE(globalNotified.load());
    std::thread leaver([copy = group]() mutable { copy.leave(); });  // a copy shares the group
    EXPECT_TRUE(group.wait());
    leaver.join();
    group.leave();  // one too many: ignored
    EXPECT_EQ(group.count(), 0);
    group.enter();
    // The extra leave left no debt behind: one enter brings the count to 1, not 0.
    EXPECT_EQ(group.count(), 1);
    group.leave();
    // The notify callback runs on the global queue, so that queue is drained before the flag is
    // read.
    fd::globalQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(globalNotified.load());
}

TEST_F(DispatchGroupTest, DispatchMainAfterRunsOnTheClockEvenWhileTracking)
{
    auto& loop = fd::RunLoop::main();
    std::vector<int> order;
    fd::dispatchMainAfter(1.0, [&] { order.push_back(2); });
    fd::dispatchMainAfter(0.5, [&] { order.push_back(1); });
    loop.setTracking(true);
    // Only the call due at 0.5 may have run, although it was posted second.
    clock->advance(0.99);
    EXPECT_EQ(order, std::vector<int>{1});
    clock->advance(0.01);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    loop.setTracking(false);
}

}  // namespace
