// The search home's recent searches: 1,000 searches, each stored in the history (written and
// synchronised) and shown: the panel refilled from the store, the panels re-stacked and laid
// out, and the panel drawn at the screen's scale (target: each under 20 ms).
#include "foundation/AppFolders.h"
#include "foundation/UserDefaults.h"
#include "recruiting/search/home/JobMainSearchBottomView.h"
#include "recruiting/search/home/JobMainSearchHistoryView.h"
#include "recruiting/search/home/JobSearchHistoryManager.h"
#include "render/Renderer.h"
#include "ui/Driver.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr int kHistorySearches = 1000;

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
    double slowest = 0, total = 0;
    int over = 0;
    for (auto _ : state) {
        fd::UserDefaults::standard().removeObjectForKey(JobSearchHistoryManager::kDefaultsKey);
        auto window = ui::drive::resetForTesting();
        auto history = JobMainSearchHistoryView::initWithFrame(ui::Rect(0, 174, 320, 0));
        auto tags = JobMainSearchBottomView::initWithFrame(ui::Rect(0, 174, 320, 220));
        window->addSubview(history);
        window->addSubview(tags);
        double iteration = 0;
        for (int i = 0; i < kHistorySearches; ++i) {
            // Every fifth search repeats an earlier word, which moves to the front.
            const std::string word = i % 5 == 4 ? "职位" + std::to_string(i / 2) : "职位" + std::to_string(i);
            const auto start = std::chrono::steady_clock::now();
            history->insertSearchText(word);
            history->setFrame(ui::Rect(0, 174, 320, history->searchHeight()));
            tags->setFrame(ui::Rect(0, history->frame().maxY(), 320, tags->bottomHeight()));
            window->layoutIfNeeded();
            auto frame = ui::Renderer::render(*history, 2);
            benchmark::DoNotOptimize(frame);
            const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            slowest = std::max(slowest, ms);
            over += ms > 20 ? 1 : 0;
            iteration += ms;
        }
        total += iteration;
        state.SetIterationTime(iteration / 1000);
        if (history->entryButtons.front()->currentTitle() != "职位499")
            state.SkipWithError("the newest search is not shown first");
        window->setRootViewController(nullptr);
    }
    state.counters["stored"] = double(JobSearchHistoryManager().get_SearchHistoryData().size());
    state.counters["slowest_search_ms"] = slowest;
    state.counters["mean_search_ms"] = total / (double(state.iterations()) * kHistorySearches);
    state.counters["searches_over_20ms"] = over;
}
BENCHMARK(BM_ThousandSearchesIntoTheHistory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
