// Resume search results: 100 more-loads to 3,000 rows, each page of 30 appended to the list,
// laid out where the person scrolled to it and the window's frame drawn (target: under 16 ms a
// page; mean, 99th percentile and slowest, in wall and CPU time); and what the rows' own reuse
// identifiers keep once a person has scrolled through all 3,000 rows.
#include "bench/support/Bench.h"
#include "bench/support/Frame.h"
#include "bench/support/Timings.h"
#include "foundation/AppFolders.h"
#include "foundation/Value.h"
#include "resumes/search/JobSearchViewController.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A smoke run loads a few pages.
const int kPages = bench::smokeOr(3, 100);
constexpr int kPageSize = 30;

struct SearchBenchHome {
    fs::path dir = fs::temp_directory_path() / ("tessel-bench-search-" + std::to_string(::getpid()));
    SearchBenchHome() {
        fs::remove_all(dir);
        fs::create_directories(dir);
        fd::AppFolders::shared().setHome(dir.string());
        IMMemMgr::sharedInstance().uid.set(700);
    }
    ~SearchBenchHome() { fs::remove_all(dir); }
};

std::vector<std::shared_ptr<JobResumeModel>> searchPage(int page) {
    static const char* jobs[] = {"销售代表", "导购", "营业员", "人事专员", "文员", "会计员"};
    const int64_t now = 1765670400000LL;
    std::vector<std::shared_ptr<JobResumeModel>> rows;
    for (int i = 0; i < kPageSize; ++i) {
        const int n = page * kPageSize + i;
        rows.push_back(JobResumeModel::initWithDictionary(
            fd::Value{{"resumeid", 50001 + n}, {"name", "求职者" + std::to_string(n)}, {"sex", n % 2},
                      {"age", 18 + n % 30}, {"educational", "大专"}, {"experience", "1-3年"}, {"business", "零售"},
                      {"currentposition", jobs[n % 6]}, {"isTessPushed", n % 9 == 0 ? 1 : 0},
                      {"sortid", now - (n % 900) * 3600000LL}, {"servertime", now}}));
    }
    return rows;
}

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

// The resident set in bytes.
long residentBytes() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return resident * ::sysconf(_SC_PAGESIZE);
}

struct SearchBenchScreen {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<JobSearchViewController> screen;
    SearchBenchScreen() {
        static SearchBenchHome home;
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        screen = JobSearchViewController::init();
        window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
        window->layoutIfNeeded();
    }
    ~SearchBenchScreen() { window->setRootViewController(nullptr); }
    ui::TableView& list() const { return *screen->mainTabView; }
};

// One more-load as the person sees it: the footer pulled at the end of the rows, the page
// appended, the list laid out with the new rows scrolled into view (and the frame drawn).
void appendPage(SearchBenchScreen& s, int page, std::vector<std::shared_ptr<JobResumeModel>> rows, bool draw) {
    auto& list = s.list();
    s.screen->reSetRequestResumeListParam(std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                          page == 0);
    const double end = std::max(0.0, list.contentSize().height - list.bounds().height());
    s.screen->searchReply(std::move(rows), true, s.screen->currentRequest());
    list.setContentOffset(ui::Point(0, end + list.bounds().height() / 2));
    s.window->layoutIfNeeded();
    if (draw) bench::drawFrame(*s.window);
}

void BM_HundredMoreLoadsTo3000Rows(benchmark::State& state) {
    std::vector<std::vector<std::shared_ptr<JobResumeModel>>> pages;
    for (int p = 0; p < kPages; ++p) pages.push_back(searchPage(p));
    // Wall time, and the thread's own CPU time, which a busy machine disturbs less.
    bench::TimeSpread wall, cpuTimes;
    bench::WholeFrames whole;
    {
        // Text measuring and drawing start cold once per process; the search screen opens warm.
        SearchBenchScreen warm;
        appendPage(warm, 0, searchPage(0), true);
    }
    for (auto _ : state) {
        SearchBenchScreen s;
        auto copies = pages;
        double iteration = 0;
        for (int p = 0; p < kPages; ++p) {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = threadCpuMs();
            appendPage(s, p, std::move(copies[size_t(p)]), true);
            const double ms = bench::msSince(start);
            wall.add(ms);
            cpuTimes.add(threadCpuMs() - cpuStart);
            iteration += ms;
            whole.time(*s.window);
        }
        state.SetIterationTime(iteration / 1000);
        if (s.screen->resumeModelArray.size() != size_t(kPages * kPageSize)) {
            bench::fail(state, "rows are missing");
            break;
        }
    }
    state.counters["pages_over_16ms"] = wall.over(16);
    wall.report(state, "page");
    cpuTimes.report(state, "page_cpu");
    whole.report(state, wall);
}
BENCHMARK(BM_HundredMoreLoadsTo3000Rows)->Unit(benchmark::kMillisecond)->UseManualTime()->Apply(bench::twiceInSmoke);

// Scrolling a screen at a time through 3,000 rows: every row number has its own reuse
// identifier; the table keeps only the cells in view and a few queued (target: not one per row).
void BM_CellsKeptAfterScrollingThrough3000Rows(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        SearchBenchScreen s;
        for (int p = 0; p < kPages; ++p) appendPage(s, p, searchPage(p), false);
        auto& list = s.list();
        list.setContentOffset(ui::Point(0, 0));
        s.window->layoutIfNeeded();
        const long before = residentBytes();
        state.ResumeTiming();
        for (double y = 0; y < list.contentSize().height; y += list.bounds().height()) {
            list.setContentOffset(ui::Point(0, y));
            s.window->layoutIfNeeded();
        }
        state.PauseTiming();
        const long grown = residentBytes() - before;
        // The cells the list keeps: those on screen and those queued under their row's identifier.
        int kept = int(list.visibleCells().size());
        for (int row = 0; row < kPages * kPageSize; ++row)
            kept += list.dequeueReusableCellWithIdentifier("JobSearchTableViewCell" + std::to_string(row)) ? 1 : 0;
        state.counters["cells_kept"] = kept;
        state.counters["resident_growth_mb"] = double(grown) / (1024 * 1024);
        state.counters["bytes_per_cell"] = kept > 0 ? double(grown) / kept : 0;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CellsKeptAfterScrollingThrough3000Rows)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

