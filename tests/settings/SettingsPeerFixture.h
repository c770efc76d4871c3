/*
 * Extends the settings fixture with a logged-in demo account, a local HTTP peer and a visible
 * navigation stack. SetUp starts the peer before pointing the service hosts at it, and builds the
 * tabs last. Tests then push onto `nav`, call settle() to let requests finish, and read the
 * requests or usage events that the peer received.
 */
#pragma once

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "peers/http/accounts/AccountService.h"
#include "peers/http/server/HttpPeer.h"
#include "settings/seams/IMSettingHooks.h"
#include "shell/RecruitingHooks.h"
#include "ui/TabBarController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/navigation/IMNavigationController.h"

#include "tests/net/UsageEventReading.h"
#include "tests/settings/SettingsFixture.h"
#include "tests/support/SettlingFixture.h"
#include "tests/support/UsageReports.h"

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

// The settings fixture with the demo user's ticket, the local web API peer (account service),
// the shell's hooks and a desk of two tabs whose second stack is `nav`.
class SettingsPeerTest : public SettingsTest, protected SettlingFixture {
protected:
    static constexpr uint64_t kUid = 700;

    void SetUp() override {
        SettingsTest::SetUp();
        // Records the number of running requests before this test starts its own, as the baseline
        // for settling.
        runningBefore() = HttpTransport::shared().runningCount();
        static int runs = 0;
        // Each test starts 100,000 seconds after the previous one: 1,810,000,000, then
        // 1,810,100,000. eventNames() relies on this gap.
        startTime_ = 1'810'000'000.0 + 100'000.0 * runs++;
        fd::ManualClock::install(startTime_);
        auto& user = IMMemMgr::sharedInstance();
        user.username = std::string("demo");
        user.userPPU = "PPU=\"UID=" + std::to_string(kUid) + "&TK=t1\";";
        accounts.addAccount({"demo", "demo1234", kUid, "演示"});
        accounts.install(http);
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        installRecruitingHooks();
        nav = std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>());
        tabs = std::make_shared<ui::TabBarController>();
        tabs->setViewControllers({std::make_shared<IMNavigationController>(std::make_shared<IMBaseViewController>()), nav});
        // Selects the second tab so that `nav` is the stack on screen.
        tabs->setSelectedIndex(1);
        window->setRootViewController(tabs);
        ui::drive::advance(0.5);
    }
    void TearDown() override {
        // Requests and usage reports need the peer, so they are settled before it stops.
        settle();
        settleTestUsageReports();
        IMSettingHooks::shared().resetForTesting();
        http.stop();
        SettingsTest::TearDown();
    }

    // Fails the test if requests stay unanswered, then advances the clock for what the replies set
    // off.
    void settle() {
        EXPECT_TRUE(requestsAnswered());
        ui::drive::advance(0.5);
    }
    std::vector<std::string> eventNames() {
        settleTestUsageReports();
        // A batch being uploaded is also still waiting: each recorded line once.
        std::set<std::string> seen;
        std::vector<std::string> names;
        for (const auto& line : usage_events::lines(http)) {
            if (!seen.insert(line).second) continue;
            fd::Value record = IMReport::p_revertFormatReportItem(line);
            // The token is in milliseconds. Lines older than this test's start belong to earlier
            // tests and are skipped.
            if (std::strtod(record.value("token", "0").c_str(), nullptr) >= startTime_ * 1000.0)
                names.push_back(record.value("k", ""));
        }
        return names;
    }
    size_t eventCount(const std::string& name) {
        auto names = eventNames();
        return size_t(std::count(names.begin(), names.end(), name));
    }
    // The screen on top of the test stack.
    std::shared_ptr<ui::ViewController> top() const { return nav->viewControllers().back(); }

    peer::HttpPeer http;
    peer::AccountService accounts;
    std::shared_ptr<IMNavigationController> nav;
    std::shared_ptr<ui::TabBarController> tabs;

private:
    double startTime_ = 0;
};
