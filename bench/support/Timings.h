#pragma once

// Per-iteration times of a benchmark summed up as counters: mean, 99th percentile, slowest and
// how many missed the target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline void reportTimes(benchmark::State& state, std::vector<double> ms, double targetMs) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    double total = 0;
    for (double m : ms) total += m;
    state.counters["mean_ms"] = total / double(ms.size());
    state.counters["p99_ms"] = ms[std::min(ms.size() - 1, size_t(double(ms.size()) * 0.99))];
    state.counters["max_ms"] = ms.back();
    state.counters["over_target"] = double(std::count_if(ms.begin(), ms.end(), [&](double m) { return m > targetMs; }));
}

}  // namespace bench
