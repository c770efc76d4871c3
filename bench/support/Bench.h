#pragma once

// What every benchmark program shares. TESSEL_BENCH_SMOKE=1 makes a smoke run: every benchmark
// at its smallest size, two iterations at most (a fault the first leaves for the second shows)
// and without repetitions, to see that it still runs (its figures say nothing). A benchmark's error (fail(), or SkipWithError) makes the program exit non-zero.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace bench {

bool smoke();

// What a benchmark registers: the count, or at most 2 in a smoke run.
int64_t iterations(int64_t count);
// For a benchmark that leaves its count of iterations to the library: two in a smoke run, for
// Apply(): ->Apply(bench::twiceInSmoke)
void twiceInSmoke(benchmark::internal::Benchmark* b);
int repetitions(int count);
// The arguments, or only the smallest in a smoke run; for Apply():
//   ->Apply([](benchmark::internal::Benchmark* b) { bench::sizes(b, {1, 1000}); })
void sizes(benchmark::internal::Benchmark* b, std::initializer_list<int64_t> args);
// Picks the smoke run's value.
template <typename T>
T smokeOr(T small, T full) { return smoke() ? small : full; }

// Ends the benchmark with an error (the caller leaves its loop); the program then fails.
void fail(benchmark::State& state, const std::string& why);
// Whether any benchmark failed so far.
bool failed();
void noteFailure();

}  // namespace bench
