// The company editor's save with eight new 3264 × 2448 photos: JPEG 0.5 encoding and the upload
// to the local picture peer, until the app has taken the peers' success for the profile update
// (target: under 3 s). The profile is read and updated by the services the app's peers use, on
// the same company records.
#include "bench/support/Bench.h"
#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "company/editor/JobCompanySettingViewController.h"
#include "company/photos/JobCompanyImageChooseView.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "peers/http/publishing/BatchPublishService.h"
#include "peers/http/publishing/CompanyRecords.h"
#include "peers/http/publishing/DictionaryService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/InterviewCandidateService.h"
#include "peers/http/publishing/PublishService.h"
#include "company/profile/JobCompanyProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "tests/support/SettledStack.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/navigation/IMNavigationController.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct CompanyBenchHome {
    CompanyBenchHome() {
        home = std::filesystem::temp_directory_path() / ("tessel-bench-company-" + std::to_string(::getpid()));
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        fd::AppFolders::shared().setHome(home.string());
        fd::UserDefaults::standard().reload();
        window = ui::drive::resetForTesting();
        auto& user = IMMemMgr::sharedInstance();
        user.uid.set(10000001);
        user.userPPU = "PPU=\"UID=10000001&TK=t1\";";
        auto profile = peer::InterviewCandidateService::demoCompanyProfile();
        profile["property"] = "私营";
        profile["propertyid"] = "1";
        profiles.setCompanyRecords(records);
        profiles.setCompanyProfile(10000001, profile);
        profiles.install(http);
        shops.install(http);
        dictionaries.install(http);
        http.onHandler("POST", "/userauth/pp/", [this](const peer::HttpExchange&) {
            return peer::HttpReply::text("p" + std::to_string(++uploads) + ".jpg");
        });
        http.start();
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        ServiceHosts::shared().setPictureUploadUrl(http.baseUrl() + "/userauth/pp/");
        nav = std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        // A smoke run's photos are an eighth as wide and high: the same steps on 1/64 of the pixels.
        const ui::Size size = bench::smokeOr(ui::Size{408, 306}, ui::Size{3264, 2448});
        auto photo = ui::Image::filled(size, 1, ui::Color::rgba(0.3, 0.5, 0.7))->pngData();
        picture.assign(photo.begin(), photo.end());
    }
    ~CompanyBenchHome() {
        http.stop();
        std::filesystem::remove_all(home);
    }
    std::filesystem::path home;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMNavigationController> nav;
    peer::HttpPeer http;
    std::shared_ptr<peer::CompanyRecords> records = std::make_shared<peer::CompanyRecords>();
    peer::InterviewCandidateService profiles;
    peer::PublishService publishing;
    peer::BatchPublishService shops{publishing, records};
    peer::DictionaryService dictionaries;
    std::atomic<int> uploads{0};
    std::string picture;
};

void BM_CompanySaveWithEightNewPhotos(benchmark::State& state) {
    CompanyBenchHome h;
    for (auto _ : state) {
        state.PauseTiming();
        auto editor = JobCompanySettingViewController::initWithCompanyName(std::string("演示公司"));
        // Counted before the push: the editor's read leaves on the HTTP thread during the push
        // and can reach the peer before the push returns.
        const size_t asked = h.http.requestsTo(JobCompanyProxy::kCompanyInfoPath).size();
        if (!settled::push(*h.nav, editor)) {
            bench::fail(state, "the navigation did not take the editor's push");
            break;
        }
        const bool read = fd::RunLoop::main().runUntil(
            [&] { return h.http.requestsTo(JobCompanyProxy::kCompanyInfoPath).size() > asked; }, 30);
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 30);
        ui::drive::advance(0.5);
        if (!read || !editor->imageChooseView) {
            bench::fail(state, "the editor did not read the company information");
            break;
        }
        for (int i = 0; i < 8; ++i) {
            auto item = std::make_shared<IMImageDragGridItem>();
            item->imageSource = 4;
            item->imageData = h.picture;
            editor->imageChooseView->imageListView()->addItem(item);
        }
        ui::drive::advance(0.5);
        auto& user = IMMemMgr::sharedInstance();
        user.companyChangedFlag = false;
        state.ResumeTiming();
        editor->saveButtonClickHandler();
        // Only a success the app took counts: a refused or unanswered update leaves the flag down.
        const bool saved = fd::RunLoop::main().runUntil([&] { return bool(user.companyChangedFlag); }, 60);
        state.PauseTiming();
        if (!saved) {
            bench::fail(state, "the app took no success for the update (" +
                                   std::to_string(h.http.requestsTo(JobCompanyProxy::kCompanyUpdatePath).size()) +
                                   " sent)");
            break;
        }
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 30);
        ui::drive::advance(3);
        // The editor pops itself once saved; this makes sure, after that move's pause.
        if (!settled::popToRoot(*h.nav)) {
            bench::fail(state, "the navigation did not go back to its root");
            break;
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CompanySaveWithEightNewPhotos)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(2))->UseRealTime();

}  // namespace

