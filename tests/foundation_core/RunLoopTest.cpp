#include "LoopFixture.h"

#include "foundation/DispatchGroup.h"
#include "foundation/MainQueue.h"
#include "foundation/SerialQueue.h"
#include "foundation/TimeoutFactor.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using fd::FdEvents;
using fd::RunLoop;

namespace {

class RunLoopTest : public LoopFixture {};

struct SocketPair {
    int a = -1, b = -1;
    SocketPair()
    {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) == 0) {
            a = fds[0];
            b = fds[1];
        }
    }
    ~SocketPair()
    {
        if (a >= 0)
            close(a);
        if (b >= 0)
            close(b);
    }
};

std::string readAll(int fd)
{
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        out.append(buf, size_t(n));
    return out;
}

TEST_F(RunLoopTest, PostsFromManyThreadsRunOnTheMainThreadInPerThreadOrder)
{
    auto& loop = RunLoop::main();
    constexpr int kThreads = 4, kPerThread = 2000;
    std::vector<std::vector<int>> seen(kThreads);
    std::atomic<int> offMain{0};
    int total = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i)
                loop.post([&, t, i] {
                    if (!loop.isMainThread())
                        ++offMain;
                    seen[t].push_back(i);
                    ++total;
                });
        });
    }
    EXPECT_TRUE(loop.runUntil([&] { return total == kThreads * kPerThread; }, 30));
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(offMain.load(), 0);
    for (const auto& s : seen) {
        ASSERT_EQ(s.size(), size_t(kPerThread));
        EXPECT_TRUE(std::is_sorted(s.begin(), s.end()));
    }
}

// Posts that happen one before another, by the ways threads are ordered here: each case posts
// kPosts tasks numbered in an order that agrees with happens-before, and they must run in it.
struct OrderedPosts {
    const char* name;
    int posts;
    // Posts each number once, through post(n), from threads of its own.
    std::function<void(const std::function<void(int)>& post)> run;
};

void postFromThreads(int threads, const std::function<void()>& body)
{
    std::vector<std::thread> all;
    for (int t = 0; t < threads; ++t)
        all.emplace_back(body);
    for (auto& th : all)
        th.join();
}

const std::vector<OrderedPosts> kOrderedPosts{
    {"one thread", 5000,
     [](const auto& post) {
         std::thread([&] {
             for (int n = 0; n < 5000; ++n)
                 post(n);
         }).join();
     }},
    {"threads ordered by a lock", 8000,
     [](const auto& post) {
         std::mutex lock;
         int next = 0;
         postFromThreads(4, [&] {
             for (int i = 0; i < 2000; ++i) {
                 std::lock_guard hold(lock);
                 post(next++);
             }
         });
     }},
    // sync runs on the caller's thread, so one queue posts from several threads.
    {"threads ordered by a serial queue's sync", 4000,
     [](const auto& post) {
         fd::SerialQueue queue("test.ordered");
         int next = 0;
         postFromThreads(4, [&] {
             for (int i = 0; i < 1000; ++i) {
                 queue.sync([&] { post(next++); });
                 if (i % 7 == 0)
                     queue.async([] {});  // so that some syncs wait for the worker's hand-over
             }
         });
     }},
    {"a serial queue's tasks", 4000,
     [](const auto& post) {
         fd::SerialQueue queue("test.ordered");
         for (int n = 0; n < 4000; ++n)
             queue.async([&post, n] { post(n); });
         queue.sync([] {});
     }},
    // Each task runs on a shared background thread once the one before it has finished.
    {"threads ordered by a finished task", 300,
     [](const auto& post) {
         fd::DispatchGroup group;
         for (int n = 0; n < 300; ++n) {
             group.async([&post, n] { post(n); });
             EXPECT_TRUE(group.wait(fd::scaledTimeout(10)));
         }
     }},
};

TEST_F(RunLoopTest, PostsThatHappenOneBeforeAnotherRunInThatOrder)
{
    auto& loop = RunLoop::main();
    for (const auto& c : kOrderedPosts) {
        SCOPED_TRACE(c.name);
        std::vector<int> ran;
        std::atomic<bool> offMain{false};
        const std::function<void(int)> post = [&](int n) {
            loop.post([&, n] {
                if (!loop.isMainThread())
                    offMain = true;
                ran.push_back(n);
            });
        };
        std::thread driver([&] { c.run(post); });
        EXPECT_TRUE(loop.runUntil([&] { return int(ran.size()) == c.posts; }, 60));
        driver.join();
        loop.runUntilIdle();
        EXPECT_FALSE(offMain.load());
        ASSERT_EQ(int(ran.size()), c.posts);
        int misplaced = 0;
        for (int n = 0; n < c.posts; ++n)
            misplaced += ran[size_t(n)] != n;
        EXPECT_EQ(misplaced, 0);
    }
}

// A post writes the loop's wake-up only while the loop waits or is about to. Each round the loop
// waits with no time-out and no timer while another thread posts one task at a varying moment:
// before the loop's look at the queue, in between, or while it sleeps. A task left behind a
// sleeping loop would never run; a watchdog ends such a wait and the test fails.
TEST_F(RunLoopTest, APostRacingTheLoopsWaitIsNeverLeftBehind)
{
    auto& loop = RunLoop::main();
    constexpr int kRounds = 20000;
    std::atomic<int> round{0};   // the round the poster is to post for
    std::atomic<int> ran{0};     // the last round whose task ran
    std::atomic<bool> finished{false}, rescued{false};

    std::thread poster([&] {
        for (int r = 1; r <= kRounds; ++r) {
            for (int spins = 0; round.load() < r; ++spins) {
                if (finished.load())
                    return;
                if (spins > 1000)
                    std::this_thread::yield();
            }
            for (volatile int i = 0; i < (r * 7919) % 600; i = i + 1) {
            }
            loop.post([&ran, r] { ran = r; });
        }
    });
    std::thread watchdog([&] {
        const auto limit = std::chrono::duration<double>(fd::scaledTimeout(5));
        int seen = -1;
        auto since = std::chrono::steady_clock::now();
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            const int now = ran.load();
            if (now != seen) {
                seen = now;
                since = std::chrono::steady_clock::now();
            } else if (std::chrono::steady_clock::now() - since > limit) {
                rescued = true;
                loop.stop();  // wakes the loop
                return;
            }
        }
    });
    int lost = 0;
    for (int r = 1; r <= kRounds && !rescued.load(); ++r) {
        round = r;
        while (ran.load() != r && !rescued.load())
            loop.runOnce(-1);
        if (ran.load() != r)
            lost = r;
    }
    finished = true;
    poster.join();
    watchdog.join();
    EXPECT_EQ(lost, 0) << "a posted task waited behind a sleeping loop in round " << lost;
    EXPECT_FALSE(rescued.load());
}

TEST_F(RunLoopTest, RunUntilIdleRunsTasksPostedByTasks)
{
    auto& loop = RunLoop::main();
    std::vector<int> order;
    loop.post([&] {
        order.push_back(1);
        loop.post([&] { order.push_back(3); });
    });
    loop.post([&] { order.push_back(2); });
    loop.runUntilIdle();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

// A task that runs the loop itself goes on with the rest of its batch first: a task posted while
// it runs comes after the ones posted before it.
TEST_F(RunLoopTest, ATaskThatRunsTheLoopRunsTheRestOfItsBatchBeforeLaterPosts)
{
    auto& loop = RunLoop::main();
    std::vector<std::string> order;
    loop.post([&] {
        order.push_back("outer");
        loop.post([&] { order.push_back("posted by outer"); });
        loop.runUntilIdle();
        order.push_back("outer again");
    });
    loop.post([&] { order.push_back("second"); });
    loop.runUntilIdle();
    const std::vector<std::string> expected{"outer", "second", "posted by outer", "outer again"};
    EXPECT_EQ(order, expected);
}

TEST_F(RunLoopTest, RunUntilGivesUpAfterRealTimeout)
{
    // The manual clock is not moved, so nothing can make this true.
    EXPECT_FALSE(RunLoop::main().runUntil([] { return false; }, 0.05));
}

TEST_F(RunLoopTest, StopEndsRunFromAnotherThreadAndAStopBeforeRunIsKept)
{
    auto& loop = RunLoop::main();
    loop.stop();
    loop.run();  // returns at once

    int ran = 0;
    std::thread other([&] {
        loop.post([&] { ++ran; });
        loop.post([&] { loop.stop(); });
    });
    loop.run();
    other.join();
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, RunningOffTheMainThreadDoesNothing)
{
    auto& loop = RunLoop::main();
    int ran = 0;
    loop.post([&] { ++ran; });
    std::thread([&] {
        EXPECT_FALSE(loop.isMainThread());
        loop.runUntilIdle();
        EXPECT_FALSE(loop.runOnce(0));
    }).join();
    EXPECT_EQ(ran, 0);
    loop.runUntilIdle();
    EXPECT_EQ(ran, 1);
}

TEST_F(RunLoopTest, DispatchMainSyncRunsInlineOnMainAndWaitsElsewhere)
{
    auto& loop = RunLoop::main();
    bool inline_ = false;
    fd::dispatchMainSync([&] { inline_ = true; });
    EXPECT_TRUE(inline_);

    std::atomic<bool> workerDone{false};
    bool ranOnMain = false;
    std::thread worker([&] {
        fd::dispatchMainSync([&] { ranOnMain = loop.isMainThread(); });
        workerDone = true;  // only after the task ran
    });
    EXPECT_TRUE(loop.runUntil([&] { return workerDone.load(); }, 10));
    worker.join();
    EXPECT_TRUE(ranOnMain);

    bool async = false;
    fd::dispatchMain([&] { async = true; });
    EXPECT_FALSE(async);
    loop.runUntilIdle();
    EXPECT_TRUE(async);
}

TEST_F(RunLoopTest, ReadReadinessDeliversDataWrittenByAnotherThread)
{
    auto& loop = RunLoop::main();
    SocketPair pair;
    ASSERT_GE(pair.a, 0);
    std::string received;
    bool sawEof = false;
    fd::WatchId id = loop.watchFd(pair.a, FdEvents::Read, [&](FdEvents events) {
        EXPECT_TRUE(fd::has(events, FdEvents::Read));
        char buf[64];
        ssize_t n = read(pair.a, buf, sizeof buf);
        if (n > 0)
            received.append(buf, size_t(n));
        else if (n == 0) {
            sawEof = true;
            loop.unwatchFd(id);  // unwatching inside the callback
        }
    });
    ASSERT_NE(id, 0u);
    loop.runUntilIdle();
    EXPECT_TRUE(received.empty());

    std::thread writer([&] {
        [[maybe_unused]] auto n = write(pair.b, "hello", 5);
        shutdown(pair.b, SHUT_WR);
    });
    EXPECT_TRUE(loop.runUntil([&] { return sawEof; }, 10));
    writer.join();
    EXPECT_EQ(received, "hello");
    loop.runUntilIdle();  // unwatched: no busy loop on the closed end
}

TEST_F(RunLoopTest, WriteReadinessAndUpdatingTheWatch)
{
    auto& loop = RunLoop::main();
    SocketPair pair;
    std::vector<FdEvents> calls;
    fd::WatchId id = loop.watchFd(pair.a, FdEvents::Write, [&](FdEvents events) {
        calls.push_back(events);
        loop.updateWatch(id, FdEvents::None);  // level-triggered: stop asking once written
    });
    loop.runUntilIdle();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(fd::has(calls[0], FdEvents::Write));

    // Read interest only: silent until data arrives.
    loop.updateWatch(id, FdEvents::Read);
    loop.runUntilIdle();
    EXPECT_EQ(calls.size(), 1u);
    [[maybe_unused]] auto n = write(pair.b, "x", 1);
    loop.runOnce(0);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(fd::has(calls[1], FdEvents::Read));
    EXPECT_EQ(readAll(pair.a), "x");
    loop.unwatchFd(id);
}

TEST_F(RunLoopTest, AlwaysReadyDescriptorDoesNotHangIdleRunsOrAdvancing)
{
    auto& loop = RunLoop::main();
    SocketPair pair;
    int writeReady = 0;
    const fd::WatchId id = loop.watchFd(pair.a, FdEvents::Write, [&](FdEvents) { ++writeReady; });
    bool fired = false;
    auto timer = fd::Timer::scheduled(5, false, [&](fd::Timer&) { fired = true; });
    loop.runUntilIdle();
    EXPECT_GT(writeReady, 0);
    clock->advance(5);
    EXPECT_TRUE(fired);
    loop.unwatchFd(id);
}

TEST_F(RunLoopTest, BadDescriptorsAreRefused)
{
    auto& loop = RunLoop::main();
    EXPECT_EQ(loop.watchFd(-1, FdEvents::Read, [](FdEvents) {}), 0u);
    SocketPair pair;
    EXPECT_EQ(loop.watchFd(pair.a, FdEvents::Read, nullptr), 0u);
    int closed = dup(pair.a);
    close(closed);
    EXPECT_EQ(loop.watchFd(closed, FdEvents::Read, [](FdEvents) {}), 0u);
    const fd::WatchId first = loop.watchFd(pair.a, FdEvents::Read, [](FdEvents) {});
    EXPECT_NE(first, 0u);
    EXPECT_EQ(loop.watchFd(pair.a, FdEvents::Write, [](FdEvents) {}), 0u);  // one watch per descriptor
    loop.unwatchFd(first);
}

TEST_F(RunLoopTest, ReusedDescriptorNumberIsNotUnwatchedByTheStaleWatch)
{
    // A descriptor closed without unwatching, its number reused and watched again: removing
    // the stale watch must leave the new one working.
    auto& loop = RunLoop::main();
    auto first = std::make_unique<SocketPair>();
    const int number = first->a;
    const fd::WatchId stale = loop.watchFd(number, FdEvents::Read, [](FdEvents) {});
    first.reset();
    SocketPair second;
    ASSERT_EQ(second.a, number);
    int reads = 0;
    const fd::WatchId fresh = loop.watchFd(second.a, FdEvents::Read, [&](FdEvents) {
        readAll(second.a);
        ++reads;
    });
    ASSERT_NE(fresh, 0u);
    loop.unwatchFd(stale);
    [[maybe_unused]] auto n = write(second.b, "z", 1);
    EXPECT_TRUE(loop.runUntil([&] { return reads == 1; }, 10));
    loop.unwatchFd(fresh);
}

TEST_F(RunLoopTest, FastRepeatingTimerOnTheRealClockDoesNotStarveTasks)
{
    fd::setClock(nullptr);
    auto& loop = RunLoop::main();
    // Two timers each busier than their interval are always due again after the other.
    bool posted = false, ran = false;
    auto busy = [&](fd::Timer&) {
        if (!posted) {
            posted = true;
            loop.post([&] { ran = true; });
        }
        const double until = fd::clock().now() + 0.0005;
        while (fd::clock().now() < until) {
        }
    };
    auto a = fd::Timer::scheduled(0, true, busy);
    auto b = fd::Timer::scheduled(0, true, busy);
    EXPECT_TRUE(loop.runUntil([&] { return ran; }, 10));
    a->invalidate();
    b->invalidate();
}

TEST_F(RunLoopTest, HangUpIsReportedAsError)
{
    auto& loop = RunLoop::main();
    SocketPair pair;
    FdEvents seen = FdEvents::None;
    fd::WatchId id = loop.watchFd(pair.a, FdEvents::Read, [&](FdEvents events) {
        seen = events;
        loop.unwatchFd(id);
    });
    close(pair.b);
    pair.b = -1;
    EXPECT_TRUE(loop.runUntil([&] { return seen != FdEvents::None; }, 10));
    EXPECT_TRUE(fd::has(seen, FdEvents::Read));
    EXPECT_TRUE(fd::has(seen, FdEvents::Error));
}

TEST_F(RunLoopTest, WaitingForSocketsDoesNotWaitForManualClockTime)
{
    // A timer an hour away on the manual clock must not delay socket delivery.
    auto& loop = RunLoop::main();
    auto far = fd::Timer::scheduled(3600, false, [](fd::Timer&) {});
    SocketPair pair;
    bool got = false;
    fd::WatchId id = loop.watchFd(pair.a, FdEvents::Read, [&](FdEvents) {
        readAll(pair.a);
        got = true;
    });
    std::thread writer([&] { [[maybe_unused]] auto n = write(pair.b, "y", 1); });
    EXPECT_TRUE(loop.runUntil([&] { return got; }, 10));
    writer.join();
    loop.unwatchFd(id);
    EXPECT_TRUE(far->isValid());
}

}  // namespace

namespace {

// Each posted task moves the manual clock 1 s on (as a slow task would on the real clock).
// A timer that falls due in the middle of the burst fires before the rest of the burst, and
// the tasks keep their order, also against tasks posted while the burst ran.
TEST_F(RunLoopTest, DueTimerFiresBetweenSlicesOfPostedWork)
{
    auto& loop = RunLoop::main();
    std::vector<std::string> order;
    auto timer = fd::Timer::scheduled(2.5, false, [&](fd::Timer&) { order.push_back("timer"); });
    auto common = fd::Timer::scheduled(4.5, false, [&](fd::Timer&) { order.push_back("common"); },
                                       fd::TimerMode::Common);
    for (int i = 1; i <= 6; ++i) {
        loop.post([&, i] {
            order.push_back("task" + std::to_string(i));
            clock->setTimeOnly(clock->now() + 1);
            if (i == 1)
                loop.post([&] { order.push_back("late"); });
        });
    }
    loop.runUntilIdle();
    const std::vector<std::string> expected{"task1", "task2", "task3", "timer", "task4", "task5",
                                            "common", "task6", "late"};
    EXPECT_EQ(order, expected);
}

// While tracking holds Default timers, a due one does not split the burst.
TEST_F(RunLoopTest, HeldTimerDoesNotSplitPostedWork)
{
    auto& loop = RunLoop::main();
    std::vector<std::string> order;
    auto timer = fd::Timer::scheduled(0.5, false, [&](fd::Timer&) { order.push_back("timer"); });
    loop.setTracking(true);
    for (int i = 1; i <= 3; ++i) {
        loop.post([&, i] {
            order.push_back("task" + std::to_string(i));
            clock->setTimeOnly(clock->now() + 1);
        });
    }
    loop.runUntilIdle();
    loop.setTracking(false);
    loop.runUntilIdle();
    const std::vector<std::string> expected{"task1", "task2", "task3", "timer"};
    EXPECT_EQ(order, expected);
}

// Task times run on the steady clock: the work spins for its time.
void spin(double ms)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (std::chrono::steady_clock::now() < end) {
    }
}

struct QuickTask {
    void operator()() const {}
};
struct LongTimer {
    void operator()(fd::Timer&) const { spin(30); }
};
// Long against the nesting task's two stretches, so a descheduled stretch cannot reach it.
struct InnerTask {
    void operator()() const { spin(150); }
};
// Runs the loop itself between two short stretches.
struct NestingTask {
    void operator()() const
    {
        spin(5);
        RunLoop::main().post(InnerTask{});
        RunLoop::main().runUntilIdle();
        spin(5);
    }
};

// Names itself by what it handles, as a reply's task does.
// Spins briefly: its processor time is most of it.
struct SpinningTask {
    void operator()() const { spin(5); }
};

struct NamedTask {
    void operator()() const
    {
        RunLoop::main().nameTask("reply", "/api/slow");
        spin(20);
    }
};

// A task that names itself is kept under its name and its type; the others by their type alone,
// and nothing is named while the times are off.
TEST_F(RunLoopTest, TaskTimesKeepTheNameATaskGaveItself)
{
    auto& loop = RunLoop::main();
    loop.post(NamedTask{});
    loop.runUntilIdle();
    loop.startTaskTimes();
    EXPECT_TRUE(loop.longestTasks().empty());
    loop.post(QuickTask{});
    loop.post(NamedTask{});
    loop.post(QuickTask{});
    loop.runUntilIdle();
    const auto longest = loop.longestTasks();
    ASSERT_EQ(longest.size(), 3u);
    int named = 0;
    for (const auto& entry : longest) {
        if (entry.what.find("NamedTask") != std::string::npos) {
            ++named;
            EXPECT_EQ(entry.what.rfind("reply /api/slow in ", 0), 0u) << entry.what;
            EXPECT_GE(entry.ms, 20);
        } else {
            EXPECT_NE(entry.what.find("QuickTask"), std::string::npos) << entry.what;
            EXPECT_EQ(entry.what.find("reply"), std::string::npos) << entry.what;
        }
    }
    EXPECT_EQ(named, 1);
    loop.startTaskTimes();  // nothing kept for the next test
    loop.stopTaskTimes();
}

// Each kept task carries the main thread's processor time in it beside its length: a task that
// waits (as one waiting for a core does) shows little of it.
TEST_F(RunLoopTest, TaskTimesTellTheProcessorTimeFromTheWait)
{
    auto& loop = RunLoop::main();
    loop.startTaskTimes();
    loop.post([] { std::this_thread::sleep_for(std::chrono::milliseconds(60)); });
    loop.post(SpinningTask{});
    loop.runUntilIdle();
    const auto longest = loop.longestTasks();
    ASSERT_EQ(longest.size(), 2u);
    for (const auto& entry : longest) {
        EXPECT_GE(entry.cpuMs, 0) << entry.what;
        EXPECT_LE(entry.cpuMs, entry.ms + 1) << entry.what;
    }
    const auto slept = std::find_if(longest.begin(), longest.end(),
                                    [](const auto& e) { return e.what.find("SpinningTask") == std::string::npos; });
    ASSERT_NE(slept, longest.end());
    EXPECT_GE(slept->ms, 60);
    EXPECT_LT(slept->cpuMs, slept->ms / 2) << "the wait counted as processor time";
    EXPECT_NE(fd::TaskTimes::describe(longest).find(" (cpu "), std::string::npos) << fd::TaskTimes::describe(longest);
    loop.startTaskTimes();  // nothing kept for the next test
    loop.stopTaskTimes();
}

// The longest tasks are kept by what they were; a task that runs the loop counts as its
// stretches between passes, not as the whole.
TEST_F(RunLoopTest, TaskTimesKeepTheLongestStretchesAndWhatRanThem)
{
    auto& loop = RunLoop::main();
    loop.post(InnerTask{});
    loop.runUntilIdle();
    EXPECT_TRUE(loop.longestTasks().empty()) << "kept while off";

    loop.startTaskTimes();
    for (int i = 0; i < 8; ++i)
        loop.post(QuickTask{});
    auto timer = fd::Timer::scheduled(0, false, LongTimer{});
    loop.post(NestingTask{});
    loop.runUntilIdle();

    const auto longest = loop.longestTasks();
    ASSERT_EQ(longest.size(), fd::TaskTimes::kKept);
    for (size_t i = 1; i < longest.size(); ++i)
        EXPECT_GE(longest[i - 1].ms, longest[i].ms);
    auto entry = [&](const std::string& name) {
        return std::find_if(longest.begin(), longest.end(),
                            [&](const auto& e) { return e.what.find(name) != std::string::npos; });
    };
    ASSERT_NE(entry("InnerTask"), longest.end());
    EXPECT_GE(entry("InnerTask")->ms, 150);
    ASSERT_NE(entry("LongTimer"), longest.end());
    EXPECT_GE(entry("LongTimer")->ms, 30);
    for (const auto& e : longest) {
        if (e.what.find("NestingTask") != std::string::npos)
            EXPECT_LT(e.ms, entry("InnerTask")->ms) << "the nested run counted in the task that ran it";
    }
    const std::string text = fd::TaskTimes::describe(longest);
    EXPECT_NE(text.find(" ms "), std::string::npos) << text;
    EXPECT_NE(text.find("InnerTask"), std::string::npos) << text;

    loop.startTaskTimes();
    EXPECT_TRUE(loop.longestTasks().empty());
    EXPECT_EQ(fd::TaskTimes::describe({}), "no task ran");
}

}  // namespace
