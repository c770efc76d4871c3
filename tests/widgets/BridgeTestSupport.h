#pragma once

#include "WidgetTest.h"

#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "foundation/AppFolders.h"
#include "foundation/GlobalQueue.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/server/HttpPeer.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

#include <filesystem>
#include <unistd.h>

// A screen in a navigation stack over a fresh home, with the local HTTP peer serving the
// service's addresses.
class PeerWidgetTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        home = std::filesystem::temp_directory_path() /
               ("w12-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        fd::AppFolders::shared().setHome(home.string());
        fd::UserDefaults::standard().reload();
        IMMemMgr::sharedInstance().resetForTesting();
        peer::installDefaultReplies(peer);
        ASSERT_GT(peer.start(), 0);
        ServiceHosts::shared().pointAllAt(peer.baseUrl());
        root = std::make_shared<IMBaseViewController>();
        screen = std::make_shared<IMBaseViewController>();
        nav = std::make_shared<ui::NavigationController>(root);
        window->setRootViewController(nav);
        nav->pushViewController(screen, false);
        ui::drive::settle();
    }
    void TearDown() override {
        fd::RunLoop::main().runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
        peer.stop();
        WidgetTest::TearDown();
        // No home: a picture that arrives late is not written into the removed folder.
        fd::AppFolders::shared().setHome("");
        // Work begun off the main thread while the home stood (saved pictures, the photo library,
        // the usage log's rows) writes into it: let it end first.
        for (auto priority : {fd::QueuePriority::High, fd::QueuePriority::Default, fd::QueuePriority::Low,
                              fd::QueuePriority::Background})
            fd::globalQueue(priority).waitUntilAllOperationsAreFinished();
        IMReport::shareIntance().waitForQueue();
        std::error_code failed;
        std::filesystem::remove_all(home, failed);
        EXPECT_FALSE(failed) << home << ": " << failed.message();
    }
    bool runUntil(const std::function<bool()>& condition) { return fd::RunLoop::main().runUntil(condition, 10); }

    peer::HttpPeer peer;
    std::filesystem::path home;
    std::shared_ptr<IMBaseViewController> root, screen;
    std::shared_ptr<ui::NavigationController> nav;
};
