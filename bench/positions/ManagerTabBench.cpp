// The manager tab's position list with 200 fast-hire and 2,000 ordinary positions: the first page
// on screen from the replies (target under 100 ms), each later page of 20 appended (under 20 ms),
// and a scroll through the whole list in 60-point steps, drawn at the phone's 2 pixels a point
// (under 16 ms a frame). The tab runs against the local peers; the timed replies are handed to
// the list as its requests hand them.
#include "bench/support/Bench.h"
#include "net/ServiceHosts.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/OptimizeService.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/publishing/PublishService.h"
#include "positions/list/JobPositionMgrViewController.h"
#include "positions/manager/JobMainMgrViewController.h"
#include "render/Renderer.h"
#include "storage/memory/IMMemMgr.h"
#include "base/IMBaseObjectModel.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobPositionDataModel.h"
#include "ui/Driver.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"
#include "widgets/navigation/IMNavigationController.h"

#include "bench/support/Timings.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

constexpr uint64_t kBenchUid = 10000001;
// A smoke run takes a list of a few pages (the scroll's frames are the most of its time).
const int kOrdinary = bench::smokeOr(60, 2000);
const int kFast = bench::smokeOr(20, 200);
constexpr double kScale = 2;   // pixels a point, as the window draws
constexpr double kStep = 60;   // points scrolled between frames

double drawn(ui::Window& window) {
    const auto started = std::chrono::steady_clock::now();
    window.layoutIfNeeded();
    auto frame = ui::Renderer::render(window, kScale);
    benchmark::DoNotOptimize(frame);
    return bench::msSince(started);
}

nlohmann::ordered_json fastJobs(const std::string& base) {
    auto sample = peer::FastHireService::sampleFastJobs(base);
    nlohmann::ordered_json jobs = nlohmann::ordered_json::array();
    for (int i = 0; i < kFast; ++i) {
        auto job = sample[i % sample.size()];
        job["jobid"] = std::to_string(32001 + i);
        job["jobtitle"] = "快招职位" + std::to_string(i);
        jobs.push_back(job);
    }
    return jobs;
}

void BM_ManagerTabPositions(benchmark::State& state) {
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    auto window = ui::drive::resetForTesting();
    auto& user = IMMemMgr::sharedInstance();
    user.resetForTesting();
    user.uid.set(kBenchUid);
    user.userPPU = "PPU=\"UID=" + std::to_string(kBenchUid) + "&TK=t1\";";
    user.zpVipInfo = std::make_shared<IMZPVipInfoModel>();
    user.zpVipInfo->isvip = 1;

    peer::HttpPeer http;
    peer::PublishService publish;
    publish.install(http);
    peer::PositionListService positions(http.baseUrl());
    peer::FastHireService fastHire(publish);
    peer::OptimizeService optimize;
    if (http.start() <= 0) {
        bench::fail(state, "the local HTTP peer did not start");
        return;
    }
    positions.install(http);
    fastHire.setPageBase(http.baseUrl());
    fastHire.install(http);
    optimize.install(http);
    ServiceHosts::shared().pointAllAt(http.baseUrl());
    const std::string all = peer::PositionListService::manyPositions(kOrdinary, http.baseUrl());
    positions.setPositions(kBenchUid, all);
    const auto jobs = fastJobs(http.baseUrl());
    fastHire.setFastJobs(kBenchUid, jobs);

    // The replies as the list gets them.
    std::vector<JobPositionMgrProxyDelegate::PositionList> pages;
    {
        const auto records = fd::parseJson(all).value_or(fd::Value::array());
        JobPositionMgrProxyDelegate::PositionList page;
        for (const auto& record : records) {
            page.push_back(IMBaseObjectModel::initWithDictionary<JobPositionDataModel>(record));
            if (page.size() == 20) pages.push_back(std::move(page)), page.clear();
        }
        if (!page.empty()) pages.push_back(std::move(page));
    }
    const fd::Value fastReply = fd::Value{{"jobs", fd::parseJson(jobs.dump()).value_or(fd::Value::array())}};

    double first = 0;
    // Later pages whole and their two steps (the reply merged, the window laid out and drawn).
    bench::TimeSpread pageTimes, mergeTimes, drawTimes, frameTimes;
    for (auto _ : state) {
        auto tab = JobMainMgrViewController::create();
        auto nav = std::make_shared<IMTransparentNavigationController>(tab);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
        // The tab's own requests against the peers, answered and settled.
        auto list = tab->jobPositionMgrVC();
        // Both lists come back with the user's positions: an answer the tab could not take leaves one empty.
        if (!fd::RunLoop::main().runUntil([&] { return list->isResponsePosition && list->isResponseFastPosition; }, 30) ||
            list->positionList.empty() || list->fastPositionList.empty()) {
            bench::fail(state, "the tab did not take both lists from the peers");
            break;
        }
        ui::drive::advance(1);
        fd::RunLoop::main().runUntilIdle();

        auto started = std::chrono::steady_clock::now();
        list->currentPageNum = 1;
        list->fastPositionListFinished(fastReply, true);
        list->reqPositionListSuccess(pages[0]);
        drawn(*window);
        first = std::max(first, bench::msSince(started));

        for (size_t p = 1; p < pages.size(); ++p) {
            started = std::chrono::steady_clock::now();
            list->reqPositionListSuccess(pages[p]);
            mergeTimes.add(bench::msSince(started));
            drawTimes.add(drawn(*window));
            pageTimes.add(bench::msSince(started));
        }

        auto& table = *list->positionListTableView;
        const double step = kStep;
        const double end = table.contentSize().height - step;
        for (double y = 0; y <= end; y += step) {
            table.setContentOffset({0, y});
            frameTimes.add(drawn(*window));
        }
        table.setContentOffset({0, 0});
    }
    state.counters["first_page_ms"] = first;
    pageTimes.report(state, "page");
    mergeTimes.report(state, "page_merge");
    drawTimes.report(state, "page_draw");
    frameTimes.report(state, "frame");
    state.counters["frames"] = double(frameTimes.size());
    http.stop();
}

}  // namespace

BENCHMARK(BM_ManagerTabPositions)->Unit(benchmark::kMillisecond)->Iterations(1);
