/*
 * Decides once per process whether this is a smoke run, shrinks iteration counts, repetitions and
 * arguments accordingly, and keeps one flag that records whether any benchmark failed.
 */
#include "bench/support/Bench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace bench {

namespace {
bool anyFailed = false;
}

bool smoke() {
    // The environment is read on the first call, which can come before main() when a constant uses
    // smokeOr. Unset, empty and "0" mean off; anything else, even "false", means on.
    static const bool on = [] {
        const char* value = std::getenv("TESSEL_BENCH_SMOKE");
        return value && *value && std::string(value) != "0";
    }();
    return on;
}

int64_t iterations(int64_t count) { return smoke() ? std::min<int64_t>(count, 2) : count; }

void twiceInSmoke(benchmark::internal::Benchmark* b) {
    if (smoke()) b->Iterations(2);
}

int repetitions(int count) { return smoke() ? 1 : count; }

void sizes(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> args) {
    if (smoke()) {
        b->Arg(*std::min_element(args.begin(), args.end()));
        return;
    }
    for (int64_t arg : args) b->Arg(arg);
}

void fail(benchmark::State& state, const std::string& why) {
    // Printed here too: a benchmark that reports only aggregates shows no failed run.
    std::fprintf(stderr, "benchmark failed: %s\n", why.c_str());
    noteFailure();
    state.SkipWithError(why.c_str());
}

bool failed() { return anyFailed; }

void noteFailure() { anyFailed = true; }

}  // namespace bench
