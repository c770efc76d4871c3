#pragma once

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/AppFolders.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgResumeManager.h"
#include "hub/JobMsgViewController.h"
#include "storage/models/JobResumeModel.h"
#include "foundation/Value.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/TabBarController.h"
#include "ui/Window.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

#include "tests/support/FreshHome.h"
#include "tests/support/SettlingFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

// A resume record filled from a JSON text, as the server sends it.
inline std::shared_ptr<JobResumeModel> resumeFromJson(const char* json) {
    return JobResumeModel::initWithDictionary(fd::Value::parse(json));
}

// A fresh home, a manual clock, a window and a logged-in user (700); the hub cleared.
class RecruitingTest : public ::testing::Test, protected SettlingFixture {
protected:
    void SetUp() override {
        static int counter = 0;
        home_ = freshTestHome("recruiting", std::to_string(counter++));
        window = ui::drive::resetForTesting();
        // A request an earlier test left open for good (its loop was reset) is not this test's.
        runningBefore() = HttpTransport::shared().runningCount();
        clock_ = std::dynamic_pointer_cast<fd::ManualClock>(fd::currentClock());
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        IMMemMgr::sharedInstance().uid.set(700);
        hub().managerClear();
        hub().isAppear = false;
        hub().isChange = false;
        // Resume messages alone unless a test registers more kinds.
        JobMsgResumeManager::registerKind();
        JobMsgManager::registerKindClass("JobMsgAssistantManager", nullptr);
        JobMsgManager::registerKindClass("JobMsgChatManager", nullptr);
        for (const char* kind : {"JobMsgInviteManager", "JobMsgPhoneManager", "JobMsgCustomerManager", "JobMsgGuestManager",
                                 "JobMsgCircleEnterManager", "JobMsgPrivateLetterManager", "JobInterviewEnterManager"})
            JobMsgManager::registerKindClass(kind, nullptr);
    }

    void TearDown() override {
        hub().managerClear();
        hub().isAppear = false;
        hub().isChange = false;
        settleUsageReports();
        // Answers in flight are handled now: the next test's reset would drop them and leave
        // their requests open for good.
        requestsAnswered();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    static JobMsgManager& hub() { return JobMsgManager::shareMsgManager(); }

    // The logged-in user's ticket, as the local peers read it.
    static void giveTicket() { IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=700&TK=t1\";"); }
    static void makeVip() {
        auto vip = std::make_shared<IMZPVipInfoModel>();
        vip->isvip = 1;
        IMMemMgr::sharedInstance().zpVipInfo = vip;
    }
    // Starts the local HTTP peer and points every service host at it.
    template <class Peer>
    static ::testing::AssertionResult serveFrom(Peer& http) {
        if (http.start() <= 0) return ::testing::AssertionFailure() << "the local HTTP peer did not start";
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        return ::testing::AssertionSuccess();
    }
    // A base screen in a navigation controller as the window's root, shown.
    void showRoot(std::shared_ptr<IMBaseViewController>& root, std::shared_ptr<ui::NavigationController>& nav) {
        root = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        ui::drive::advance(0.1);
    }
    // The hub loaded and its screen shown in the first tab of TABS, MORE in the tabs after it.
    std::shared_ptr<JobMsgViewController> showHub(std::shared_ptr<ui::TabBarController>& tabs,
                                                  std::vector<std::shared_ptr<ui::ViewController>> more = {}) {
        hub().initData();
        auto screen = hub().viewController();
        tabs = std::make_shared<ui::TabBarController>();
        more.insert(more.begin(), std::make_shared<ui::NavigationController>(screen));
        tabs->setViewControllers(more);
        window->setRootViewController(tabs);
        ui::drive::advance(0.1);
        return screen;
    }

    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<fd::ManualClock> clock_;
};
