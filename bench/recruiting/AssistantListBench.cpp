// The assistant list on screen from 2,000 stored notices (1,500 assistant rows of every kind,
// 500 system notices): read from the per-user file, sorted under time headers, laid out and
// drawn in a window at its 2 pixels a point (target: under 300 ms). Mean, 99th percentile and
// slowest.
#include "bench/support/Bench.h"
#include "bench/support/Frame.h"
#include "bench/support/Timings.h"
#include "foundation/AppFolders.h"
#include "hub/assistant/JobAssistantListViewController.h"
#include "render/Renderer.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/ImageDownloader.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Fills a throwaway home once, with 1,500 assistant rows and 500 system notices, and removes it
// when destroyed. The folder and the uid are set before either database object is created, so the
// rows land in this run's own files.
struct Home {
    fs::path dir = fs::temp_directory_path() / ("tessel-bench-assistant-" + std::to_string(::getpid()));
    Home() {
        // A folder left by an earlier process with the same pid would add its rows to these, so it
        // is cleared first.
        fs::remove_all(dir);
        fs::create_directories(dir);
        fd::AppFolders::shared().setHome(dir.string());
        IMMemMgr::sharedInstance().uid.set(700);
        ImageDownloader::shared().setDiskCacheEnabled(false);
        const double now = double(std::time(nullptr));
        auto jobs = JobPrivateDBManager::create();
        auto table = jobs->jobAssistantProxy();
        const int64_t types[] = {1, 4, 5, 6};
        for (int i = 0; i < 1500; ++i) {
            JobDBAssistantModel m;
            // The four types take turns, 375 rows each: i = 5 gives types[1], which is 4.
            m.type = types[i % 4];
            m.msgId = i + 1;
            // Milliseconds here, while the notices below store seconds. Row i is i half hours old,
            // so the 1,500 rows reach back about 31 days.
            m.msgTimestamp = int64_t((now - i * 1800) * 1000);
            m.msgTitle = "招聘小助手的第" + std::to_string(i) + "条消息";
            std::string text;
            // One to six copies of the sentence, by i % 6, so the rows differ in text length.
            for (int k = 0; k <= i % 6; ++k) text += "职位描述写得清楚，求职者来得更快。";
            m.msgTextContent = text;
            if (m.type == 4) m.reserve1 = std::string("去看看");
            table->insert_AssistantData(&m);
        }
        auto db = IMPrivateDatabaseManageObject::create();
        for (int i = 0; i < 500; ++i) {
            IMDataSystemMsgModelObject row;
            row.msgType = 2;
            row.msgId = 100000 + i;
            // An hour apart and 15 minutes off the assistant rows' half-hour marks, so the two
            // kinds interleave and no notice shares a time with an assistant row.
            row.time = now - i * 3600 - 900;
            row.msgData = "<msg><title>系统通知" + std::to_string(i) + "</title><body>服务将于今晚升级，请留意。</body>" +
                          (i % 2 ? "<url>http://127.0.0.1/n.html</url>" : "") + "</msg>";
            db->systemMsgProxy->insertSystemNotifyList(row);
        }
    }
    ~Home() { fs::remove_all(dir); }
};

void BM_AssistantListOf2000OnScreen(benchmark::State& state) {
    // Static, so the rows are written once however often the framework calls this function, and
    // outside the timed loop.
    static Home home;
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    auto window = ui::drive::resetForTesting();
    bench::TimeSpread times;
    bench::WholeFrames whole;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A new controller each time, so its creation, loading and first frame all fall inside the
        // sample.
        auto list = ui::make<JobAssistantListViewController>();
        auto nav = std::make_shared<ui::NavigationController>(list);
        window->setRootViewController(nav);
        window->layoutIfNeeded();
        bench::drawFrame(*window);
        times.add(bench::msSince(start));
        whole.timePaused(state, *window);
        // 1,500 and 500 rows make at least 2,000 entries; fewer means stored rows were not read,
        // and the time would flatter.
        if (list->dataArray.size() < 2000) {
            bench::fail(state, "the list is short");
            break;
        }
        state.PauseTiming();
        window->setRootViewController(nullptr);
        state.ResumeTiming();
    }
    times.report(state, "");
    whole.report(state, times);
}
BENCHMARK(BM_AssistantListOf2000OnScreen)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

}  // namespace

