// The search home's recent searches: 1,000 searches, each stored in the history (written and
// synchronised) and shown: the panel refilled from the store, the panels re-stacked and laid
// out, and the panel drawn at the screen's scale (target: the 99th percentile under 20 ms).
#include "bench/support/Bench.h"
#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"
#include "resumes/search/home/JobMainSearchBottomView.h"
#include "resumes/search/home/JobMainSearchHistoryView.h"
#include "resumes/search/home/JobSearchHistoryManager.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include "bench/support/Timings.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A smoke run stores a few.
const int kHistorySearches = bench::smokeOr(10, 1000);

// The word of search I: every fifth repeats an earlier word, which moves to the front.
std::string searchWord(int i) { return i % 5 == 4 ? "职位" + std::to_string(i / 2) : "职位" + std::to_string(i); }

struct HistoryBenchHome {
    fs::path dir = fs::temp_directory_path() / ("tessel-bench-history-" + std::to_string(::getpid()));
    HistoryBenchHome() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fd::AppFolders::shared().setHome(dir.string());
    }
    ~HistoryBenchHome() { fs::remove_all(dir); }
};

void BM_ThousandSearchesIntoTheHistory(benchmark::State& state) {
    static HistoryBenchHome home;
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    bench::TimeSpread times;
    for (auto _ : state) {
        fd::UserDefaults::standard().removeObjectForKey(JobSearchHistoryManager::kDefaultsKey);
        auto window = ui::drive::resetForTesting();
        auto history = JobMainSearchHistoryView::initWithFrame(ui::Rect(0, 174, 320, 0));
        auto tags = JobMainSearchBottomView::initWithFrame(ui::Rect(0, 174, 320, 220));
        window->addSubview(history);
        window->addSubview(tags);
        double iteration = 0;
        for (int i = 0; i < kHistorySearches; ++i) {
            const std::string word = searchWord(i);
            const auto start = std::chrono::steady_clock::now();
            history->insertSearchText(word);
            history->setFrame(ui::Rect(0, 174, 320, history->searchHeight()));
            tags->setFrame(ui::Rect(0, history->frame().maxY(), 320, tags->bottomHeight()));
            window->layoutIfNeeded();
            auto frame = ui::Renderer::render(*history, 2);
            benchmark::DoNotOptimize(frame);
            const double ms = bench::msSince(start);
            times.add(ms);
            iteration += ms;
        }
        state.SetIterationTime(iteration / 1000);
        if (history->entryButtons.front()->currentTitle() != searchWord(kHistorySearches - 1))
            bench::fail(state, "the newest search is not shown first");
        window->setRootViewController(nullptr);
    }
    state.counters["stored"] = double(JobSearchHistoryManager().get_SearchHistoryData().size());
    state.counters["searches_over_20ms"] = times.over(20);
    times.report(state, "search");
}
BENCHMARK(BM_ThousandSearchesIntoTheHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

// What the flush to disk costs the worker that does it: each search stored, then its journal
// flushed here as the worker flushes it (the search itself is timed above).
void BM_HistoryFlushToDisk(benchmark::State& state) {
    static HistoryBenchHome home;
    auto& defaults = fd::UserDefaults::standard();
    const std::string journal = defaults.filePath() + ".journal";
    bench::TimeSpread flushes;
    for (auto _ : state) {
        defaults.removeObjectForKey(JobSearchHistoryManager::kDefaultsKey);
        JobSearchHistoryManager store;
        double iteration = 0;
        for (int i = 0; i < kHistorySearches; ++i) {
            store.insert_Data("职位" + std::to_string(i));
            const auto start = std::chrono::steady_clock::now();
            int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) {
                ::fdatasync(fd);
                ::close(fd);
            }
            const double ms = bench::msSince(start);
            flushes.add(ms);
            iteration += ms;
        }
        state.SetIterationTime(iteration / 1000);
    }
    flushes.report(state, "flush");
}
BENCHMARK(BM_HistoryFlushToDisk)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
