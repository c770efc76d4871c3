// The delivered-resume list taking 100 pages of 30 resumes one after another: each page is
// appended, the table reloaded, laid out and the window drawn at its 2 pixels a point (target: each
// page under 10 ms). Mean, 99th percentile and slowest.
#include "bench/support/Bench.h"
#include "bench/support/Frame.h"
#include "bench/support/Timings.h"
#include "foundation/AppFolders.h"
#include "foundation/Value.h"
#include "resumes/seekers/JobSeekerListModels.h"
#include "resumes/seekers/lists/JobSeekerResumeListViewController.h"
#include "render/Renderer.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The list without its requests: the pages come from the benchmark.
struct BenchDeliveredList : JobPostResumeViewController {
    // Left empty so that no reply but the benchmark's own adds rows, which the row count at the
    // end relies on.
    void sendFirstRequests() override {}
};

// Builds one reply as the list receives it. Numbering runs on across pages, so no two rows share
// an id: page 2, row 5 is n = 65, with resumeid 900065.
std::shared_ptr<JobSeekerListReply> benchPage(int page) {
    auto reply = std::make_shared<JobSeekerListReply>();
    reply->tag = JobSeekerNetRequest::kResumes;
    reply->resultCode = 0;
    // The list inside the reply starts out unset and has to be created before rows are pushed
    // through it.
    reply->arrList.emplace();
    for (int i = 0; i < 30; ++i) {
        const int n = page * 30 + i;
        fd::Value row{{"id", n},
                      {"resumeid", 900000 + n},
                      {"ruserid", 50000000 + n},
                      {"name", "求职者" + std::to_string(n)},
                      {"sex", n % 2},
                      {"age", 20 + n % 20},
                      {"educational", "大专"},
                      {"business", "餐饮"},
                      {"applyposition", "服务员"},
                      {"senddate", "2026-12-0" + std::to_string(1 + n % 9)},
                      {"phone", "13900000000"},
                      {"isread", n % 3 == 0 ? 1 : 0}};
        auto resume = std::make_shared<JobResumeModel>();
        resume->objectFromDictionary(row);
        reply->arrList->push_back(resume);
    }
    return reply;
}

// One list takes all the pages, so every sample is drawn over a longer table than the one before:
// the first page ends at 30 rows, the hundredth at 3,000. A cost that grows with the row count
// shows up in the slowest samples.
void BM_DeliveredListPageOf30AppendedAndDrawn(benchmark::State& state) {
    const fs::path home = fs::temp_directory_path() / ("tessel-bench-seekers-" + std::to_string(::getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    fd::AppFolders::shared().setHome(home.string());
    IMMemMgr::sharedInstance().uid.set(700);
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    auto window = ui::drive::resetForTesting();
    auto list = std::make_shared<BenchDeliveredList>();
    auto nav = std::make_shared<ui::NavigationController>(list);
    window->setRootViewController(nav);
    window->layoutIfNeeded();
    IMUIUtility::hideLoading();  // the first loads are over
    std::vector<std::shared_ptr<JobSeekerListReply>> pages;
    // Built ahead of the loop, so making the models is not timed.
    for (int p = 0; p < 100; ++p) pages.push_back(benchPage(p));

    size_t next = 0;
    bench::TimeSpread times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Past 100 iterations the same pages come round again, and the check below still expects
        // their rows to be appended.
        list->requestFinishWithModelAndTag(pages[next % pages.size()], JobSeekerNetRequest::kResumes);
        window->layoutIfNeeded();
        bench::drawFrame(*window);
        times.add(bench::msSince(start));
        // Runs after the sample is taken, so its work stays out of times.
        whole.timePaused(state, *window);
        ++next;
    }
    // Each page must have added exactly 30 rows. A dropped or replaced page would make the later
    // ones cheaper to draw, so the run is marked failed.
    if (list->arrCellData.size() != next * 30) bench::fail(state, "pages were lost");
    times.report(state, "page");
    whole.report(state, times);
    state.counters["rows"] = double(list->arrCellData.size());
    window->setRootViewController(nullptr);
    fs::remove_all(home);
}
// The count is fixed because it also sets how long the list grows; a count chosen by the framework
// would change what is measured from run to run.
BENCHMARK(BM_DeliveredListPageOf30AppendedAndDrawn)->Iterations(bench::iterations(100))->Unit(benchmark::kMillisecond);

}  // namespace
