#pragma once

// Times of single runs (in ms) and their mean, 99th percentile and slowest, as benchmark counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace bench {

class TimeSpread {
public:
    void add(double ms) { times_.push_back(ms); }
    size_t size() const { return times_.size(); }

    // "<prefix>_mean_ms", "<prefix>_p99_ms" (nearest rank) and "<prefix>_max_ms".
    void report(benchmark::State& state, const std::string& prefix) {
        if (times_.empty()) return;
        std::sort(times_.begin(), times_.end());
        double total = 0;
        for (double ms : times_) total += ms;
        const size_t rank = (times_.size() * 99 + 99) / 100;  // ceil(0.99 n)
        state.counters[prefix + "_mean_ms"] = total / double(times_.size());
        state.counters[prefix + "_p99_ms"] = times_[rank - 1];
        state.counters[prefix + "_max_ms"] = times_.back();
    }
    // Runs slower than `ms`.
    double over(double ms) const {
        return double(std::count_if(times_.begin(), times_.end(), [ms](double t) { return t > ms; }));
    }

private:
    std::vector<double> times_;
};

}  // namespace bench
