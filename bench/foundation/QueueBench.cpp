/*
 * Measures how fast notifications reach their observers and how fast a serial queue takes work.
 * The queue is driven two ways: in batches of async tasks closed by one sync, and by single sync
 * calls that each wait for their task. Rates count deliveries or tasks, not loop passes.
 */
#include "bench/support/Bench.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SerialQueue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

// One post delivered to 100 observers of the name among 1,000 observers in all.
void BM_NotificationPostTo100Observers(benchmark::State& state)
{
    fd::NotificationCenter center;
    std::vector<fd::ObserverToken> tokens;
    int64_t delivered = 0;
    for (int i = 0; i < 1000; ++i) {
        // Indexes 0, 10, up to 990 share "hot", which makes 100; the other 900 names are all
        // different.
        const std::string name = i % 10 == 0 ? "hot" : "cold" + std::to_string(i);
        tokens.push_back(center.observe(name, nullptr, [&delivered](const fd::Notification&) { ++delivered; }));
    }
    for (auto _ : state)
        center.post("hot");
    benchmark::DoNotOptimize(delivered);
    state.SetItemsProcessed(delivered);
}
BENCHMARK(BM_NotificationPostTo100Observers)->Apply(bench::twiceInSmoke);

// Tasks through a serial queue's worker, then one sync to wait for them.
void BM_SerialQueueAsync(benchmark::State& state)
{
    fd::SerialQueue queue("bench");
    const int batch = 10'000;
    int64_t ran = 0;
    for (auto _ : state) {
        for (int i = 0; i < batch; ++i)
            queue.async([&ran] { ++ran; });
        // Tasks run in order, so this returns only after the whole batch has run.
        queue.sync([] {});
    }
    state.SetItemsProcessed(state.iterations() * batch);
}
BENCHMARK(BM_SerialQueueAsync)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

void BM_SerialQueueSync(benchmark::State& state)
{
    fd::SerialQueue queue("bench");
    int64_t ran = 0;
    for (auto _ : state)
        queue.sync([&ran] { ++ran; });
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SerialQueueSync)->Apply(bench::twiceInSmoke);

}  // namespace
