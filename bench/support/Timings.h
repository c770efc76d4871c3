#pragma once

// Per-run times of a benchmark (in ms) summed up as counters: mean, 99th percentile, slowest and
// how many missed a target.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace bench {

inline double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

class TimeSpread {
public:
    void add(double ms) { times_.push_back(ms); }
    size_t size() const { return times_.size(); }

    // The time that `percent` of the runs took at most (nearest rank); 0 without runs.
    double percentile(int percent) {
        if (times_.empty()) return 0;
        std::sort(times_.begin(), times_.end());
        const size_t rank = std::max<size_t>(1, (times_.size() * percent + 99) / 100);  // ceil(p n / 100)
        return times_[rank - 1];
    }
    // "<prefix>_mean_ms", "<prefix>_p99_ms" (nearest rank) and "<prefix>_max_ms", and with
    // `median` "<prefix>_median_ms"; without a prefix "mean_ms", "p99_ms" and "max_ms".
    void report(benchmark::State& state, const std::string& prefix, bool median = false) {
        if (times_.empty()) return;
        double total = 0;
        for (double ms : times_) total += ms;
        const std::string head = prefix.empty() ? "" : prefix + "_";
        state.counters[head + "mean_ms"] = total / double(times_.size());
        if (median) state.counters[head + "median_ms"] = percentile(50);
        state.counters[head + "p99_ms"] = percentile(99);
        state.counters[head + "max_ms"] = times_.back();
    }
    // Runs slower than `ms`.
    double over(double ms) const {
        return double(std::count_if(times_.begin(), times_.end(), [ms](double t) { return t > ms; }));
    }

private:
    std::vector<double> times_;
};

// The times as counters "mean_ms", "p99_ms", "max_ms" and "over_target".
inline void reportTimes(benchmark::State& state, const std::vector<double>& ms, double targetMs) {
    TimeSpread spread;
    for (double m : ms) spread.add(m);
    spread.report(state, "");
    if (spread.size()) state.counters["over_target"] = spread.over(targetMs);
}

}  // namespace bench
