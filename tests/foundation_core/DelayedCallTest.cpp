/*
 * Exercises calls that are scheduled on the main loop for a target and can be cancelled by target,
 * or by target and key. The fixture's manual clock moves only when a test advances it, so due
 * times are exact and no test sleeps. Tracking mode on the loop holds these calls back until it
 * ends.
 */
#include "LoopFixture.h"

#include "foundation/DelayedCall.h"

#include <string>
#include <vector>

namespace {

class DelayedCallTest : public LoopFixture {};

TEST_F(DelayedCallTest, RunsAfterTheDelayInOrder)
{
    // Only the address of this variable matters, as the identity that calls are counted and
    // cancelled by.
    int target = 0;
    std::vector<std::string> calls;
    fd::performAfterDelay(&target, 1.0, [&] { calls.push_back("b"); });
    fd::performAfterDelay(&target, 0.1, [&] { calls.push_back("a"); });
    fd::performAfterDelay(&target, 1.0, [&] { calls.push_back("c"); });
    EXPECT_EQ(fd::pendingPerformRequests(&target), 3u);
    clock->advance(0.09);
    EXPECT_TRUE(calls.empty());
    clock->advance(0.01);
    EXPECT_EQ(calls, (std::vector<std::string>{"a"}));
    // The clock now stands at 1.0 in total, where b and c are both due. With equal due times they
    // keep the order in which they were scheduled.
    clock->advance(0.9);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(fd::pendingPerformRequests(&target), 0u);
}

TEST_F(DelayedCallTest, CancelDropsOnlyThatTargetsCalls)
{
    int first = 0, second = 0;
    std::vector<std::string> calls;
    fd::performAfterDelay(&first, 0.5, [&] { calls.push_back("first"); });
    fd::performAfterDelay(&second, 0.5, [&] { calls.push_back("second"); });
    fd::cancelPreviousPerformRequests(&first);
    fd::cancelPreviousPerformRequests(&first);  // nothing left: harmless
    clock->advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(DelayedCallTest, CancelByKeyLeavesOtherKeys)
{
    int target = 0;
    std::vector<std::string> calls;
    fd::performAfterDelay(&target, "hideLoading", 1, [&] { calls.push_back("hide"); });
    fd::performAfterDelay(&target, "relogin", 1, [&] { calls.push_back("relogin"); });
    fd::cancelPreviousPerformRequests(&target, "hideLoading");
    clock->advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"relogin"}));
}

TEST_F(DelayedCallTest, CancelFromInsideADelayedCallStopsTheRest)
{
    int target = 0;
    std::vector<int> calls;
    // At 1 s this call runs and cancels call 2, which is already due but has not run. The call it
    // then adds is due at 2 s, within the 5 s advanced.
    fd::performAfterDelay(&target, 1, [&] {
        calls.push_back(1);
        fd::cancelPreviousPerformRequests(&target);
        fd::performAfterDelay(&target, 1, [&] { calls.push_back(3); });  // a new one after the cancel stands
    });
    fd::performAfterDelay(&target, 1, [&] { calls.push_back(2); });
    clock->advance(5);
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST_F(DelayedCallTest, WaitsWhileTracking)
{
    int target = 0;
    bool ran = false;
    fd::performAfterDelay(&target, 0.1, [&] { ran = true; });
    fd::RunLoop::main().setTracking(true);
    clock->advance(1);
    EXPECT_FALSE(ran);
    fd::RunLoop::main().setTracking(false);
    // The call fell due during tracking, so it needs another pass of the loop to run.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(ran);
}

}  // namespace
