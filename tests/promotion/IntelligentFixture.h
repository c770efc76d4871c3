/*
 * Gives the campaign tests a logged-in user, a navigation stack and a local HTTP peer, and records
 * what the proxy reports. A test sends through the proxy, calls settle(), then compares the
 * recorder's events or reads the sent pairs with lastSent() and pick(). Clock, user state, hosts
 * and hints are shared by the whole process, so SetUp() puts them into a known state before each
 * test.
 */
#pragma once

#include "promotion/intelligent/IMIntelligentDataModel.h"
#include "promotion/intelligent/IMIntelligentProxy.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "peers/http/payment/AdvertService.h"
#include "peers/http/server/HttpPeer.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"

#include "tests/support/FreshHome.h"
#include "tests/support/SettlingFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// What the campaign proxy told its delegate, in order ("info", "info fail x", "submit ok x" ...).
struct IntelligentRecorder : IMIntelligentProxyDelegate {
    std::vector<std::string> events;
    // The latest campaign received; a later failure leaves it in place.
    std::shared_ptr<IMIntelligentDataModel> info;
    void reqIntelligentInfoSuccess(const std::shared_ptr<IMIntelligentDataModel>& got) override {
        info = got;
        events.push_back("info");
    }
    void reqIntelligentInfoFail(const std::string& m) override { events.push_back("info fail " + m); }
    void submitIntelligentInfoSuccess(const std::string& m) override { events.push_back("submit ok " + m); }
    void submitIntelligentInfoFail(const std::string& m) override { events.push_back("submit fail " + m); }
    void submitIntelligentStateSuccess(const std::string& m) override { events.push_back("state ok " + m); }
    void submitIntelligentStateFail(const std::string& m) override { events.push_back("state fail " + m); }
    void uploadIntelligentImageSuccess(const std::string& p) override { events.push_back("upload " + p); }
    void uploadIntelligentImageFail(const std::string& m) override { events.push_back("upload fail " + m); }
    void reqUserBalanceSuccess(const fd::Value& b) override { events.push_back("balance " + b.dump()); }
    void reqUserBalanceFail(const std::string& m) override { events.push_back("balance fail " + m); }
};

// A fresh home, the manual clock, a window with a navigation stack, user 700 logged in with a
// ticket and the local web API peer serving the campaign service, every host pointed at it.
class IntelligentTest : public ::testing::Test, protected SettlingFixture {
protected:
    static constexpr uint64_t kIntelligentUid = 700;

    void SetUp() override {
        static int counter = 0;
        // Read before this test can send anything, so it counts only what was already running.
        runningBefore() = HttpTransport::shared().runningCount();
        home_ = freshTestHome("promotion", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        // The counter has already been raised here: the first test runs at 1820001000, the next at
        // 1820002000, each in its own numbered home.
        fd::ManualClock::install(1'820'000'000.0 + 1000.0 * counter);
        IMUIUtility::resetForTesting();
        auto& user = IMMemMgr::sharedInstance();
        // Must come before the login values below, which it would otherwise wipe.
        user.resetForTesting();
        user.uid.set(kIntelligentUid);
        user.username = std::string("demo");
        user.userPPU = "PPU=\"UID=" + std::to_string(kIntelligentUid) + "&TK=t1\";";
        adverts.install(http);
        adverts.installBalance(http);
        // The services are installed before the peer starts, and its base URL is handed out only
        // once the start has succeeded.
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        nav = std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>());
        window->setRootViewController(nav);
        ui::drive::advance(0.5);
    }
    void TearDown() override {
        // Open requests are settled while the peer still runs and the manual clock is in place;
        // only then are both taken away.
        settle();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        http.stop();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }
    void settle() {
        // A request left unanswered is reported as a failure, but the test carries on. The short
        // advance lets the screens react to the replies.
        EXPECT_TRUE(requestsAnswered());
        ui::drive::advance(0.1);
    }
    // The last request's pairs on a path (form for POST, query for GET).
    std::vector<std::pair<std::string, std::string>> lastSent(const std::string& path) const {
        auto sent = http.requestsTo(path);
        if (sent.empty()) return {};
        return sent.back().method == "POST" ? sent.back().formPairs() : sent.back().queryPairs();
    }
    static std::string pick(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
        for (const auto& [k, v] : pairs)
            if (k == key) return v;
        return "<none>";
    }

    peer::HttpPeer http;
    peer::AdvertService adverts;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<IMNavigationController> nav;

private:
    std::filesystem::path home_;
};
