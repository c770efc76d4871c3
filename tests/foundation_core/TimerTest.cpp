/*
 * Checks when and in what order timer callbacks run on the main run loop. Most cases schedule
 * timers, move the fixture's manual clock and compare what the callbacks recorded with the due
 * dates that were passed. Calling advance on the main thread runs the loop itself, while a change
 * of tracking or of a fire date is followed by runUntilIdle to deliver what became due. Callbacks
 * write to the test's locals by reference, and the loop owns scheduled timers, so a repeating
 * timer has to be invalidated or dropped by a reset before those locals go. The last two cases use
 * real time instead.
 */
#include "LoopFixture.h"

#include "foundation/RealClock.h"
#include "foundation/Timer.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <string>
#include <thread>
#include <vector>

using fd::Timer;
using fd::TimerMode;

namespace {

class TimerTest : public LoopFixture {};

TEST_F(TimerTest, FiresOnceDueAndNotBefore)
{
    struct Case {
        double advance;
        bool fires;
    };
    for (const Case c : {Case{4.99, false}, Case{5.0, true}, Case{5.01, true}, Case{60.0, true}}) {
        SCOPED_TRACE(c.advance);
        // The clock runs on from case to case, so only the loop starts afresh; that is why due
        // dates are measured from start, read anew each time.
        fd::RunLoop::main().resetForTesting();
        int fired = 0;
        double firedAt = 0;
        auto timer = Timer::scheduled(5.0, false, [&](Timer&) {
            ++fired;
            firedAt = fd::clock().now();
        });
        const double start = clock->now();
        clock->advance(c.advance);
        EXPECT_EQ(fired, c.fires ? 1 : 0);
        EXPECT_EQ(timer->isValid(), !c.fires);
        if (c.fires) {
            EXPECT_DOUBLE_EQ(firedAt, start + 5.0);  // the clock reads the due date in the callback
        }
        // The callback saw the due date, but the step still ends at its full length: for 60.0 the
        // timer fires at start + 5 and the clock stops at start + 60.
        EXPECT_DOUBLE_EQ(clock->now(), start + c.advance);
        clock->advance(100);
        // Holds for both kinds of case: the 4.99 timer fires during this second step, and one that
        // has already fired does not fire again.
        EXPECT_EQ(fired, 1);
    }
}

TEST_F(TimerTest, FiresInDueOrderThenSchedulingOrder)
{
    // Three timers share due date 1 and differ in mode. They must run as created, 1a, 1b, 1c, so
    // the mode plays no part in the order.
    std::vector<std::string> order;
    auto record = [&](std::string name) { return [&order, name](Timer&) { order.push_back(name); }; };
    auto t3 = Timer::scheduled(3, false, record("3"));
    auto t1a = Timer::scheduled(1, false, record("1a"));
    auto t2 = Timer::scheduled(2, false, record("2"), TimerMode::Common);
    auto t1b = Timer::scheduled(1, false, record("1b"), TimerMode::Common);
    auto t1c = Timer::scheduled(1, false, record("1c"));
    clock->advance(5);
    EXPECT_EQ(order, (std::vector<std::string>{"1a", "1b", "1c", "2", "3"}));
}

TEST_F(TimerTest, RepeatingFiresEveryIntervalWithoutDrift)
{
    std::vector<double> at;
    auto timer = Timer::scheduled(1.0, true, [&](Timer&) { at.push_back(elapsed()); });
    clock->advance(5);
    EXPECT_EQ(at, (std::vector<double>{1, 2, 3, 4, 5}));
    clock->advance(0.5);
    EXPECT_EQ(at.size(), 5u);
    clock->advance(0.5);
    EXPECT_EQ(at.size(), 6u);
    timer->invalidate();
    clock->advance(10);
    EXPECT_EQ(at.size(), 6u);
}

TEST_F(TimerTest, DecimalStepsStillReachTheDueDate)
{
    // 0.1 has no exact binary form, so a hundred additions gather rounding error. A step that ends
    // a hair short of a due date must still count as reaching it, or the total would fall below
    // 100.
    int fired = 0;
    auto timer = Timer::scheduled(0.1, true, [&](Timer&) { ++fired; });
    for (int i = 0; i < 100; ++i)
        clock->advance(0.1);
    EXPECT_EQ(fired, 100);
    timer->invalidate();
}

TEST_F(TimerTest, TrackingHoldsDefaultTimersAndLetsCommonOnesFire)
{
    auto& loop = fd::RunLoop::main();
    std::vector<std::string> order;
    auto plain = Timer::scheduled(1, false, [&](Timer&) { order.push_back("default@" + std::to_string(int(elapsed()))); });
    auto common = Timer::scheduled(1, true, [&](Timer&) { order.push_back("common@" + std::to_string(int(elapsed()))); },
                                   TimerMode::Common);
    loop.setTracking(true);
    clock->advance(2);
    EXPECT_EQ(order, (std::vector<std::string>{"common@1", "common@2"}));
    loop.setTracking(false);
    loop.runUntilIdle();
    EXPECT_EQ(order.back(), "default@2");  // released at once, at the time tracking ended
    EXPECT_FALSE(plain->isValid());
    common->invalidate();
}

TEST_F(TimerTest, RepeatingTimerHeldByTrackingSkipsMissedFirings)
{
    auto& loop = fd::RunLoop::main();
    std::vector<double> at;
    auto timer = Timer::scheduled(1.0, true, [&](Timer&) { at.push_back(elapsed()); });
    loop.setTracking(true);
    clock->advance(5.5);
    EXPECT_TRUE(at.empty());
    loop.setTracking(false);
    loop.runUntilIdle();
    // Due dates 1 to 5 passed while the timer was held. The single late firing reads 5.5, and the
    // next date is the first one of the old schedule still ahead, 6, rather than 6.5.
    EXPECT_EQ(at, (std::vector<double>{5.5}));  // one catch-up firing, not five
    clock->advance(0.5);                       // back on the original schedule: 6, 7
    clock->advance(1.0);
    EXPECT_EQ(at, (std::vector<double>{5.5, 6, 7}));
    timer->invalidate();
}

TEST_F(TimerTest, InvalidateInsideCallback)
{
    int selfCount = 0;
    auto self = Timer::scheduled(1, true, [&](Timer& t) {
        if (++selfCount == 3)
            t.invalidate();
    });
    // A callback that invalidates another timer due at the same time stops it firing.
    int victimFired = 0;
    // Declared ahead of killer because killer's callback refers to it, and filled in before the
    // clock moves. Killer is scheduled first, so at the shared due date 10 it runs first.
    std::shared_ptr<Timer> victim;
    auto killer = Timer::scheduled(10, false, [&](Timer&) { victim->invalidate(); });
    victim = Timer::scheduled(10, false, [&](Timer&) { ++victimFired; });
    clock->advance(20);
    EXPECT_EQ(selfCount, 3);
    EXPECT_FALSE(self->isValid());
    EXPECT_EQ(victimFired, 0);
    // Nothing stays registered: self and victim were invalidated, and killer was a one-shot that
    // fired.
    EXPECT_EQ(fd::RunLoop::main().timerCount(), 0u);
}

TEST_F(TimerTest, TimerScheduledFromCallbackFiresWithinTheSameAdvance)
{
    std::vector<std::string> order;
    std::vector<std::shared_ptr<Timer>> later;
    auto first = Timer::scheduled(1, false, [&](Timer&) {
        order.push_back("first@1");
        // Due dates count from the callback's own time, 1: inner is due at 1.5, late at 3 and now
        // at 1. So now runs before inner though scheduled last, and late lies beyond this advance,
        // which ends at 2.
        later.push_back(Timer::scheduled(0.5, false, [&](Timer&) { order.push_back("inner@" + std::to_string(elapsed())); }));
        later.push_back(Timer::scheduled(2, false, [&](Timer&) { order.push_back("late"); }));
        later.push_back(Timer::scheduled(0, false, [&](Timer&) { order.push_back("now"); }));
    });
    clock->advance(2);
    ASSERT_EQ(order.size(), 3u);
    EXPECT_EQ(order[0], "first@1");
    EXPECT_EQ(order[1], "now");
    EXPECT_EQ(order[2], "inner@" + std::to_string(1.5));
    clock->advance(1);
    EXPECT_EQ(order.back(), "late");
}

TEST_F(TimerTest, SetFireDateRestartsAndReanchorsARepeatingTimer)
{
    std::vector<double> at;
    auto timer = Timer::scheduledAt(clock->now() + 1, 20, true, [&](Timer&) { at.push_back(elapsed()); });
    clock->advance(1);
    EXPECT_EQ(at, (std::vector<double>{1}));
    EXPECT_DOUBLE_EQ(timer->fireDate(), kStart + 21);
    clock->advance(4);
    // The pending date was 21. Firing at 5 moves the following one to 5 + 20 = 25.
    timer->setFireDate(clock->now());  // "fire now" restarts the period from here
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(at, (std::vector<double>{1, 5}));
    clock->advance(20);
    EXPECT_EQ(at, (std::vector<double>{1, 5, 25}));
    timer->setFireDate(Timer::distantFuture);  // paused
    clock->advance(1000);
    EXPECT_EQ(at.size(), 3u);
    timer->invalidate();
}

TEST_F(TimerTest, OddDatesAndStepsAreHandledSafely)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    int never = 0, atOnce = 0, negative = 0, fast = 0;
    auto a = Timer::scheduledAt(nan, 1, false, [&](Timer&) { ++never; });
    auto b = Timer::scheduledAt(inf, 1, false, [&](Timer&) { ++never; });
    auto c = Timer::scheduledAt(-inf, 1, false, [&](Timer&) { ++atOnce; });
    auto d = Timer::scheduled(-5, false, [&](Timer&) { ++negative; });
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(atOnce, 1);
    EXPECT_EQ(negative, 1);

    // Steps and settings that are not finite, or that go backwards, must leave the clock exactly
    // where it was.
    const double before = clock->now();
    for (double step : {nan, inf, -inf, -1.0})
        clock->advance(step);
    clock->set(nan);
    clock->set(inf);
    EXPECT_EQ(clock->now(), before);

    // A zero interval is raised to 0.1 ms: first firing at once, then every 0.1 ms.
    auto e = Timer::scheduled(0, true, [&](Timer&) { ++fast; });
    clock->advance(0.001);
    // One firing at 0 and ten more at 0.1 ms to 1.0 ms make eleven.
    EXPECT_EQ(fast, 11);
    // Must come before the next step: 1e6 s at 0.1 ms apiece would mean about 1e10 firings.
    e->invalidate();
    clock->advance(1e6);
    EXPECT_EQ(never, 0);
    a->invalidate();
    b->invalidate();
}

TEST_F(TimerTest, LoopKeepsTimerAliveAndInvalidateReleasesCallback)
{
    auto owner = std::make_shared<int>(7);
    int fired = 0;
    std::weak_ptr<Timer> weak;
    {
        auto timer = Timer::scheduled(1, true, [owner, &fired](Timer&) { ++fired; });
        weak = timer;
    }
    // One count is the local owner, the other the copy inside the callback, which lives on in the
    // loop's timer.
    EXPECT_EQ(owner.use_count(), 2);
    clock->advance(2);
    EXPECT_EQ(fired, 2);  // dropping the pointer did not stop it
    weak.lock()->invalidate();
    EXPECT_EQ(owner.use_count(), 1);  // captured state released
    EXPECT_TRUE(weak.expired());
}

// What a callback captured may, when destroyed, post or touch other timers.
struct PostsWhenDestroyed {
    bool* ran;
    ~PostsWhenDestroyed()
    {
        // The task runs after this object is gone, so it captures a copy of the pointer; naming
        // ran in the lambda would capture this instead.
        bool* flag = ran;
        fd::RunLoop::main().post([flag] { *flag = true; });
        Timer::scheduled(1, false, [](Timer&) {});
    }
};

TEST_F(TimerTest, ReleasingCapturesMayUseTheLoop)
{
    auto& loop = fd::RunLoop::main();
    bool ranA = false, ranB = false, ranC = false;
    {
        // Invalidated through a plain reference while the loop holds the only owner.
        auto keep = std::make_shared<PostsWhenDestroyed>(PostsWhenDestroyed{&ranA});
        Timer* raw = Timer::scheduled(5, false, [keep](Timer&) {}).get();
        // Leaves the callback as the sole owner, so releasing the callback runs the destructor at
        // that moment.
        keep.reset();
        raw->invalidate();
    }
    {
        auto keep = std::make_shared<PostsWhenDestroyed>(PostsWhenDestroyed{&ranB});
        Timer::scheduled(5, false, [keep](Timer&) {});  // one-shot: released after it fires
        keep.reset();
        clock->advance(5);
    }
    loop.runUntilIdle();
    EXPECT_TRUE(ranA);
    EXPECT_TRUE(ranB);
    {
        auto keep = std::make_shared<PostsWhenDestroyed>(PostsWhenDestroyed{&ranC});
        Timer::scheduled(5, true, [keep](Timer&) {});
        keep.reset();
        loop.resetForTesting();  // drops the timer; the post lands in the fresh queue
    }
    loop.runUntilIdle();
    EXPECT_TRUE(ranC);
}

TEST_F(TimerTest, FireRunsNowAndEndsOnlyOneShotTimers)
{
    int fired = 0;
    auto once = Timer::scheduled(10, false, [&](Timer&) { ++fired; });
    auto repeating = Timer::scheduled(10, true, [&](Timer&) { ++fired; });
    once->fire();
    repeating->fire();
    EXPECT_EQ(fired, 2);
    EXPECT_FALSE(once->isValid());
    EXPECT_TRUE(repeating->isValid());
    clock->advance(10);
    // Firing by hand did not move the due date, so the firing at 10 still comes: two by hand plus
    // one.
    EXPECT_EQ(fired, 3);  // the repeating timer kept its schedule
    repeating->invalidate();
}

TEST_F(TimerTest, AdvanceFromAnotherThreadWakesTheRunningLoop)
{
    int fired = 0;
    auto timer = Timer::scheduled(1, true, [&](Timer&) { ++fired; });
    std::thread other([this] { clock->advance(3.5); });
    EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return fired > 0; }, 10));
    other.join();
    fd::RunLoop::main().runUntilIdle();
    // The other thread moves the clock by 3.5 in one go, so dates 1, 2 and 3 yield one firing on
    // the main thread, and the next is due at 4.
    EXPECT_EQ(fired, 1);  // missed firings skipped
    clock->advance(0.5);
    EXPECT_EQ(fired, 2);
    timer->invalidate();
}

TEST_F(TimerTest, ManyTimersFireInOrder)
{
    std::vector<int> fired;
    std::vector<std::shared_ptr<Timer>> timers;
    for (int i = 0; i < 1000; ++i) {
        // 7919 shares no factor with 1000, so each value from 0 to 999 comes up once: i = 1 gives
        // 919, i = 2 gives 838. Even i give even values, so the invalidation below leaves the 500
        // odd ones.
        const int due = (i * 7919) % 1000;  // scrambled due dates
        timers.push_back(Timer::scheduled(1 + due * 0.01, false, [&fired, due](Timer&) { fired.push_back(due); }));
    }
    for (int i = 0; i < 1000; i += 2)
        timers[i]->invalidate();
    clock->advance(20);
    ASSERT_EQ(fired.size(), 500u);
    EXPECT_TRUE(std::is_sorted(fired.begin(), fired.end()));
}

TEST(RealClockTimerTest, TimerFiresOnRealTime)
{
    // There is no fixture here, so the test clears the loop and selects the real clock itself.
    fd::RunLoop::main().resetForTesting();
    fd::setClock(nullptr);
    const double before = fd::clock().now();
    bool fired = false;
    auto timer = Timer::scheduled(0.02, false, [&](Timer&) { fired = true; });
    EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return fired; }, 10));
    // The margin absorbs rounding: near today's wall time in seconds, neighbouring doubles are
    // about 2.4e-7 apart.
    EXPECT_GE(fd::clock().now() - before, 0.02 - 1e-6);
}

TEST(RealClockTest, NeverStepsBackAndIsNearWallTime)
{
    fd::RealClock real;
    double last = real.now();
    for (int i = 0; i < 1000; ++i) {
        const double t = real.now();
        EXPECT_GE(t, last);
        last = t;
    }
    // std::time counts whole seconds and may lag by almost one, hence the margin of 2.
    EXPECT_NEAR(last, double(std::time(nullptr)), 2.0);
}

}  // namespace
