// The nearby talents page with 2,000 talents: from the list reply's dictionaries to the first
// frame drawn (target: under 100 ms), then a full scroll, one screen a frame (target: each frame
// under 16 ms). Frames are drawn at the window's 2 pixels a point; mean, 99th percentile and
// slowest.
#include "bench/support/Bench.h"
#include "bench/support/Frame.h"
#include "bench/support/Timings.h"
#include "foundation/AppFolders.h"
#include "foundation/Value.h"
#include "invitations/manage/JobInviteTalentManage.h"
#include "invitations/nearby/JobCanInviteView.h"
#include "invitations/nearby/JobCanInviteViewController.h"
#include "render/Renderer.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
constexpr int kTalents = 2000;

// Ids run up from their bases, so no two talents share one. The other fields cycle: the position
// repeats every 5 rows, `sourcetype` every 2 and `isdate` every 3, so a full mix comes round every
// 30 rows. Row 0 gets "2" and "true", row 1 "1" and "false", row 3 "1" and "true".
fd::Value nearbyBenchData() {
    const char* positions[] = {"服务员", "厨师", "收银员", "店长", "保安"};
    fd::Value data = fd::Value::array();
    for (int i = 0; i < kTalents; ++i)
        data.push_back({{"ruserid", 30000001 + i},
                        {"rid", 50000001 + i},
                        {"name", "求职者" + std::to_string(i)},
                        {"cname", positions[i % 5]},
                        {"exp", "1-3年"},
                        {"edu", "高中"},
                        {"bus", "望京"},
                        {"dis", std::to_string(100 + i)},
                        {"sourcetype", i % 2 == 0 ? "2" : "1"},
                        {"isdate", i % 3 == 0 ? "true" : "false"}});
    return data;
}

// Builds the page once for a whole benchmark. The process id in the folder's name keeps two runs
// at the same time out of each other's files.
struct NearbyBenchPage {
    fs::path home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMBaseViewController> host;
    std::shared_ptr<JobInviteTalentManage> manage;
    std::shared_ptr<JobCanInviteViewController> page;

    NearbyBenchPage() {
        home = fs::temp_directory_path() / ("tessel-bench-nearby-" + std::to_string(::getpid()));
        // Clears what an earlier process with the same id may have left behind.
        fs::remove_all(home);
        fs::create_directories(home);
        fd::AppFolders::shared().setHome(home.string());
        IMMemMgr::sharedInstance().uid.set(700);
        IMMemMgr::sharedInstance().jobGrabLeft = 30;
        IMMemMgr::sharedInstance().jobGrabTotal = 30;
        // 320 by 568 points at scale 2 give 640 by 1136 pixels.
        ui::Screen::main().setSize({320, 568});
        ui::Screen::main().setScale(2);
        window = ui::drive::resetForTesting();
        host = std::make_shared<IMBaseViewController>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(host));
        window->layoutIfNeeded();
        manage = JobInviteTalentManage::init();
        manage->currentViewController = host;
        page = JobCanInviteViewController::initWithCurrentController(host);
        page->setJobInviteTalentManage(manage);
        // The page's view goes straight into the host's view and is not pushed, so the host stays
        // the navigation controller's root.
        host->view()->addSubview(page->view());
    }
    // Takes the view out while the page still exists, and deletes the folder only after the page
    // and the root controller are let go.
    ~NearbyBenchPage() {
        page->view()->removeFromSuperview();
        page.reset();
        window->setRootViewController(nullptr);
        fs::remove_all(home);
    }
    // Converts the dictionaries, gives both of the page's arrays the same list and lays out before
    // returning, so a caller timing this call pays for conversion and layout but not for drawing.
    void show(const fd::Value& data) {
        JobInviteTalentManage::Talents talents;
        talents.reserve(data.size());
        for (size_t i = 0; i < data.size(); ++i) talents.push_back(JobInviteTalentManage::talentFromDictionary(data[i], i, 30));
        page->setTmpCanInviteArray(talents);
        page->setJobCanInviteArray(talents);
        page->updateFootView();
        window->layoutIfNeeded();
    }
};

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

void BM_NearbyTwoThousandTalentsToTheFirstFrame(benchmark::State& state) {
    NearbyBenchPage bench;
    const fd::Value data = nearbyBenchData();
    bench::TimeSpread times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        // The dictionaries are built before the loop; the clock covers their conversion, the
        // layout and the drawing.
        const auto start = std::chrono::steady_clock::now();
        bench.show(data);
        bench::drawFrame(*bench.window);
        times.add(millisecondsSince(start));
        // Comes after the time is taken, so its work stays out of `times`.
        whole.timePaused(state, *bench.window);
    }
    // Also catches a list that grows from pass to pass instead of being replaced: two passes would
    // leave 4,000.
    if (bench.page->jobCanInviteArray.size() != kTalents) bench::fail(state, "talents were lost");
    times.report(state, "");
    whole.report(state, times);
}
BENCHMARK(BM_NearbyTwoThousandTalentsToTheFirstFrame)->Iterations(bench::iterations(20))->Unit(benchmark::kMillisecond);

void BM_NearbyFullScrollOneScreenAFrame(benchmark::State& state) {
    NearbyBenchPage bench;
    bench.show(nearbyBenchData());
    auto& table = *bench.page->jobCanInviteView->listView;
    // The height is read after `show` has laid the window out; the offsets and the screen count
    // below depend on it.
    const double step = table.frame().height();
    // Stays at 0 when the rows fit in one screen, so the offset never goes negative.
    const double end = std::max(0.0, table.contentSize().height - step);
    double offset = 0;
    bench::TimeSpread times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        // The last step is cut short at the end, and the next pass returns to the top. With
        // 150,000 points of rows and a step of 368, the end is 149,632: pass 406 reaches 149,408,
        // pass 407 stops at 149,632 and pass 408 is back at 0.
        offset = offset >= end ? 0 : std::min(end, offset + step);
        const auto start = std::chrono::steady_clock::now();
        table.setContentOffset({0, offset});
        bench.window->layoutIfNeeded();
        bench::drawFrame(*bench.window);
        times.add(millisecondsSince(start));
        whole.timePaused(state, *bench.window);
    }
    times.report(state, "");
    whole.report(state, times);
    state.counters["screens"] = end / step + 1;
}
// 2,000 rows of 75 points in a 368-point table: about 410 screens.
BENCHMARK(BM_NearbyFullScrollOneScreenAFrame)->Iterations(bench::iterations(420))->Unit(benchmark::kMillisecond);

}  // namespace
