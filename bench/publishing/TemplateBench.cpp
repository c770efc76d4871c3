// The job category templates at scale: a template file of 5,000 categories imported through a
// whole check against the local template site, codes included (target: under 1 s), and the
// job-name screen's search over 5,000 item rows, one keystroke at a time (target: under 5 ms a
// keystroke).
#include "bench/support/Bench.h"
#include "bench/support/Timings.h"
#include "net/HttpTransport.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/TemplateService.h"
#include "publishing/templates/JobNormalPublishNameViewController.h"
#include "publishing/templates/JobPublishTemplateVersion.h"
#include "shell/state/ServiceAddresses.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/job/JobDBDraftsProxy.h"
#include "ui/Driver.h"
#include "ui/Screen.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <regex>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// 5,000 categories: the project's names, each also as senior, junior, trainee ... variants.
std::string tmplBenchTemplates(int count) {
    static const char* const kQualifiers[] = {"", "高级", "初级", "资深", "实习", "兼职", "夜班", "储备",
                                              "见习", "驻场", "全职", "临时", "外派", "主任", "急招"};
    const std::string bundled = peer::TemplateService::bundledTemplates();
    std::vector<std::pair<std::string, std::string>> names;  // name, upper
    const std::regex item(R"re(<item t="([^"]*)" id="\d+" c="([^"]*)")re");
    for (std::sregex_iterator it(bundled.begin(), bundled.end(), item), end; it != end; ++it)
        names.emplace_back((*it)[1], (*it)[2]);
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<categorys>\n";
    int made = 0;
    for (const char* qualifier : kQualifiers)
        for (const auto& [name, upper] : names) {
            if (made == count) break;
            xml += "<item t=\"" + std::string(qualifier) + name + "\" id=\"" + std::to_string(100000 + made) +
                   "\" c=\"" + upper + "\"/>\n";
            ++made;
        }
    return xml + "</categorys>\n";
}

struct TmplBenchHome {
    TmplBenchHome() {
        home = std::filesystem::temp_directory_path() / ("tessel-bench-publishing-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        fd::AppFolders::shared().setHome(home.string());
        fd::UserDefaults::standard().reload();
        ui::drive::resetForTesting();
        IMMemMgr::sharedInstance().uid.set(700);
        site.setArchive(peer::TemplateService::zipArchive({{"categorys.xml", tmplBenchTemplates(5000)}}));
        site.install(http);
        http.start();
        ServiceAddresses::shared().set(ServiceAddresses::kTemplateSite, http.baseUrl());
    }
    ~TmplBenchHome() {
        http.stop();
        std::filesystem::remove_all(home);
    }
    // One whole check of a new version; false when it did not end.
    bool importNewVersion(JobPublishTemplateVersion& checker) {
        site.setVersion(std::to_string(++version));
        bool ended = false;
        checker.onCheckEnded = [&] { ended = true; };
        checker.checkTemplateVersion();
        return fd::RunLoop::main().runUntil([&] { return ended; }, 60);
    }
    std::filesystem::path home;
    peer::HttpPeer http;
    peer::TemplateService site;
    int version = 0;
};

void BM_Import5000TemplatesWithCodes(benchmark::State& state) {
    TmplBenchHome bench;
    auto checker = JobPublishTemplateVersion::create();
    // The archive's categories file, which the check writes only from an archive it took.
    const std::filesystem::path taken =
        std::filesystem::path(fd::AppFolders::shared().caches()) / JobPublishTemplateVersion::kTemplateFileName;
    for (auto _ : state) {
        state.PauseTiming();
        std::error_code ignored;
        std::filesystem::remove(taken, ignored);
        state.ResumeTiming();
        if (!bench.importNewVersion(*checker)) {
            bench::fail(state, "the check did not end");
            break;
        }
        if (!std::filesystem::exists(taken)) {
            bench::fail(state, "the check took no archive");
            break;
        }
    }
    const auto rows = JobPrivateDBManager::create()->jobPublishProxy()->get_DataWithIsDescOrderBy("item", false);
    if (rows.size() != 5000) bench::fail(state, "not every category was stored");
}
BENCHMARK(BM_Import5000TemplatesWithCodes)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5));

void BM_SearchKeystrokeOver5000Templates(benchmark::State& state) {
    TmplBenchHome bench;
    auto checker = JobPublishTemplateVersion::create();
    if (!bench.importNewVersion(*checker)) bench::fail(state, "the check did not end");
    ui::Screen::main().setSize({320, 568});
    auto screen = std::make_shared<JobNormalPublishNameViewController>();
    screen->view();  // loads the 5,000 item rows
    if (screen->itemData.size() != 5000) bench::fail(state, "the screen did not read the templates");
    // Typing, letter by letter, then Chinese characters.
    const std::vector<std::string> keystrokes = {"x", "xi", "xia", "xiao", "xiaos", "xiaosh", "xiaosho", "xiaoshou",
                                                 "销", "销售", "销售代", "服", "服务", "服务员"};
    // One keystroke an iteration: the field's new text searched and the list reloaded.
    size_t next = 0, shown = 0;
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen->nameInput->setText(keystrokes[next++ % keystrokes.size()]);
        screen->textFieldChangeHanler();
        shown += screen->listData->size();
        times.add(bench::msSince(start));
    }
    benchmark::DoNotOptimize(shown);
    times.report(state, "");
}
BENCHMARK(BM_SearchKeystrokeOver5000Templates)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

}  // namespace

