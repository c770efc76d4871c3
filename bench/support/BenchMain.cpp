// The benchmark programs' main(). The benchmarks run with a temporary folder of their own
// (TMPDIR), removed at the end with whatever homes they left in it.
#include "bench/support/Bench.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The console's report, noting every run that ended in an error.
class Reporter : public benchmark::ConsoleReporter {
public:
    Reporter() : ConsoleReporter(::isatty(1) ? OO_Color : OO_None) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.error_occurred) bench::noteFailure();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "tessel-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) {
        std::perror("benchmark folder");
        return 1;
    }
    const fs::path folder = pattern;
    ::setenv("TMPDIR", folder.c_str(), 1);

    std::vector<char*> args(argv, argv + argc);
    std::string minTime = "--benchmark_min_time=0", once = "--benchmark_repetitions=1";
    if (bench::smoke()) {
        args.push_back(minTime.data());
        args.push_back(once.data());
    }
    int count = int(args.size());
    benchmark::Initialize(&count, args.data());
    std::error_code ignored;
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) {
        fs::remove_all(folder, ignored);
        return 1;
    }
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    fs::remove_all(folder, ignored);
    if (bench::failed()) {
        std::fprintf(stderr, "a benchmark failed\n");
        return 1;
    }
    return 0;
}
