#pragma once

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/publishing/PublishService.h"
#include "publishing/manager/JobPublishMgr.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/models/JobPublishEntry.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"

#include "tests/support/DemoEmployer.h"
#include "tests/support/FreshHome.h"
#include "tests/support/SettlingFixture.h"
#include "tests/support/SettledStack.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fresh home (the per-user stores open in it), the manual clock, a window, the demo account
// logged in with a ticket, the publishing manager behind its entry, and a local HTTP peer
// serving the publish service (`publish`), every service host pointed at it.
class PublishTest : public ::testing::Test, protected SettlingFixture {
protected:
    static constexpr int64_t kDemoUid = 10000001;

    void SetUp() override {
        static int counter = 0;
        home_ = freshTestHome("publishing", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        runningBefore() = HttpTransport::shared().runningCount();
        clock_ = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        IMUIUtility::resetForTesting();
        auto& user = logInDemoEmployer(kDemoUid);
        auto vip = std::make_shared<IMZPVipInfoModel>();
        vip->isvip = 0;
        vip->companyname = std::string("演示公司");
        user.zpVipInfo = vip;
        JobPublishMgr::installEntry();
        JobPublishEntry::resetForTesting();
        JobPublishMgr::sharePublishManager().resetForTesting();
        publish = std::make_unique<peer::PublishService>();
        publish->install(http);
        ASSERT_GT(http.start(), 0) << "the local HTTP peer did not start";
        ServiceHosts::shared().pointAllAt(http.baseUrl());
    }

    void TearDown() override {
        settleUsageReports();
        requestsAnswered();
        JobPublishMgr::sharePublishManager().resetForTesting();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        http.stop();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    // Answers handled and screens settled (animations done on the manual clock).
    void settle(double seconds = 0.5) {
        requestsAnswered();
        ui::drive::advance(seconds);
        requestsAnswered();
    }

    static void makeVip() { IMMemMgr::sharedInstance().zpVipInfo->isvip = 1; }

    // A base screen at the root of a navigation controller that is the window's root, shown.
    std::shared_ptr<IMBaseViewController> showRoot() {
        auto root = std::make_shared<IMBaseViewController>();
        rootNav = std::make_shared<IMNavigationController>(root);
        window->setRootViewController(rootNav);
        ui::drive::advance(0.1);
        return root;
    }
    // A second base screen pushed over the root; returns it.
    std::shared_ptr<IMBaseViewController> showPushed() {
        showRoot();
        auto pushed = std::make_shared<IMBaseViewController>();
        rootNav->pushViewController(pushed, false);
        ui::drive::advance(0.5);
        return pushed;
    }
    // The screen presented over the root's navigation controller (the top of a presented
    // navigation controller), or null.
    ui::ViewController* presentedTop() const {
        if (!rootNav) return nullptr;
        auto* presented = rootNav->presentedViewController();
        if (auto* nav = dynamic_cast<ui::NavigationController*>(presented)) return nav->topViewController();
        return presented;
    }

    std::vector<peer::HttpExchange> requestsTo(const std::string& path) const { return http.requestsTo(path); }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<fd::ManualClock> clock_;
    std::shared_ptr<IMNavigationController> rootNav;
    peer::HttpPeer http;
    std::unique_ptr<peer::PublishService> publish;
};
