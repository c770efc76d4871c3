/*
 * Measures the main run loop with posted tasks and with 100,000 timers. Each benchmark holds a
 * ManualLoop, which gives it an emptied loop and a clock that moves only when told to, so timers
 * fire through advance() and no real waiting is measured. The timer benchmarks take their due
 * dates from dueFor(), which spreads them over the 100 s that one advance covers. Where timers
 * must fire, a counter is compared with the expected total after the loop.
 */
#include "bench/support/Bench.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/Timer.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

namespace {

constexpr int kPendingTimers = 100'000;

// Must be the first local of a benchmark, before any timer is scheduled, since due dates count
// from the clock it installs.
struct ManualLoop {
    ManualLoop()
    {
        fd::RunLoop::main().resetForTesting();
        clock = fd::ManualClock::install(1'700'000'000.0);
    }
    // Empties the loop while the manual clock is still installed, then gives up that clock, so
    // that no timer left over from one benchmark meets the next.
    ~ManualLoop()
    {
        fd::RunLoop::main().resetForTesting();
        fd::setClock(nullptr);
    }
    std::shared_ptr<fd::ManualClock> clock;
};

// Scrambled due dates in (0, 100] s so insertion is not in order.
double dueFor(int i)
{
    // 7919 shares no factor with 100,000, so the remainders for i from 0 to 99,999 are all
    // different and each millisecond from 0.001 to 100 s is used once. For example, i = 1 gives
    // 7.920 s and i = 13 gives 2.948 s.
    return 0.001 * double(1 + (int64_t(i) * 7919) % kPendingTimers);
}

void BM_PostedTasksOnMainThread(benchmark::State& state)
{
    ManualLoop setup;
    auto& loop = fd::RunLoop::main();
    const int batch = int(state.range(0));
    int64_t ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            loop.post([&ran] { ++ran; });
        // Drains the batch on the posting thread, so every pass starts with an empty queue.
        loop.runUntilIdle();
    }
    benchmark::DoNotOptimize(ran);
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostedTasksOnMainThread)->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {1, 1000}); })->Apply(bench::twiceInSmoke);

// A worker thread posts while the main loop runs them; tasks per second by wall time.
void BM_PostedTasksFromAnotherThread(benchmark::State& state)
{
    ManualLoop setup;
    auto& loop = fd::RunLoop::main();
    const int batch = int(state.range(0));
    for (auto _ : state) {
        // Needs no atomic: the tasks that raise it and the condition that reads it both run on the
        // main thread, and the producer only posts.
        int ran = 0;
        std::thread producer([&] {
            for (int i = 0; i < batch; ++i)
                loop.post([&ran] { ++ran; });
        });
        loop.runUntil([&] { return ran == batch; }, 60);
        producer.join();
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_PostedTasksFromAnotherThread)->Arg(bench::smokeOr<int64_t>(1000, 100'000))->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::twiceInSmoke);

// Scheduling 100,000 timers at scrambled due dates.
void BM_Schedule100kTimers(benchmark::State& state)
{
    ManualLoop setup;
    std::vector<std::shared_ptr<fd::Timer>> timers;
    // Reserved once, so the vector does not grow inside the timed part; clear() below keeps the
    // capacity for later passes.
    timers.reserve(kPendingTimers);
    for (auto _ : state) {
        for (int i = 0; i < kPendingTimers; ++i)
            timers.push_back(fd::Timer::scheduled(dueFor(i), false, [](fd::Timer&) {}));
        state.PauseTiming();
        // Drops the pending timers without firing them, so each pass schedules into an empty loop.
        // The clock is never advanced here.
        fd::RunLoop::main().resetForTesting();
        timers.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kPendingTimers);
}
BENCHMARK(BM_Schedule100kTimers)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

// Firing 100,000 pending timers in due order by advancing the manual clock 100 s.
void BM_Fire100kTimers(benchmark::State& state)
{
    ManualLoop setup;
    int64_t fired = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kPendingTimers; ++i)
            fd::Timer::scheduled(dueFor(i), false, [&fired](fd::Timer&) { ++fired; });
        state.ResumeTiming();
        // The latest due date is 100 s after scheduling, so this one step makes all of the pass's
        // timers due. The next pass schedules from the advanced time.
        setup.clock->advance(100.0);
    }
    if (fired != state.iterations() * kPendingTimers)
        bench::fail(state, "not every timer fired");
    state.SetItemsProcessed(state.iterations() * kPendingTimers);
}
BENCHMARK(BM_Fire100kTimers)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

// The target case: 100,000 timers scheduled at scrambled dates, then all fired in due order
// (under 100 ms together).
void BM_ScheduleAndFire100kTimers(benchmark::State& state)
{
    ManualLoop setup;
    int64_t fired = 0;
    for (auto _ : state) {
        for (int i = 0; i < kPendingTimers; ++i)
            fd::Timer::scheduled(dueFor(i), false, [&fired](fd::Timer&) { ++fired; });
        setup.clock->advance(100.0);
    }
    // The counter runs over all passes, so three passes must give 300,000.
    if (fired != state.iterations() * kPendingTimers)
        bench::fail(state, "not every timer fired");
    state.SetItemsProcessed(state.iterations() * kPendingTimers);
}
BENCHMARK(BM_ScheduleAndFire100kTimers)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

// One timer scheduled, fired and its repeat handled while 100,000 others wait.
void BM_ScheduleAndFireAmong100kPending(benchmark::State& state)
{
    ManualLoop setup;
    std::vector<std::shared_ptr<fd::Timer>> pending;
    // The offset of 1e6 s keeps these timers waiting: at 0.001 s a pass, about a billion passes go
    // by before the first is due.
    for (int i = 0; i < kPendingTimers; ++i)
        pending.push_back(fd::Timer::scheduled(1e6 + dueFor(i), false, [](fd::Timer&) {}));
    int64_t fired = 0;
    for (auto _ : state) {
        fd::Timer::scheduled(0.001, false, [&fired](fd::Timer&) { ++fired; });
        setup.clock->advance(0.001);
    }
    if (fired != int64_t(state.iterations()))
        bench::fail(state, "timer did not fire");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScheduleAndFireAmong100kPending)->Apply(bench::twiceInSmoke);

// Invalidating (and rescheduling) one of 100,000 pending timers.
void BM_InvalidateAmong100kPending(benchmark::State& state)
{
    ManualLoop setup;
    std::vector<std::shared_ptr<fd::Timer>> pending;
    for (int i = 0; i < kPendingTimers; ++i)
        pending.push_back(fd::Timer::scheduled(dueFor(i), false, [](fd::Timer&) {}));
    // Steps through the slots in scattered order, 0, 7919, 15838 and so on, and comes to each once
    // in 100,000 passes.
    size_t next = 0;
    for (auto _ : state) {
        auto& slot = pending[next];
        slot->invalidate();
        // The replacement goes into the same slot with the same delay, so the number of pending
        // timers stays at 100,000.
        slot = fd::Timer::scheduled(dueFor(int(next)), false, [](fd::Timer&) {});
        next = (next + 7919) % pending.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_InvalidateAmong100kPending)->Apply(bench::twiceInSmoke);

}  // namespace

