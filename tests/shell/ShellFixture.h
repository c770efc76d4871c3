#pragma once

#include "account/AccountSettings.h"
#include "account/IMLoginProxy.h"
#include "account/screens/IMLoginViewController.h"
#include "account/screens/IMMainLoginView.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/queue/IMSocketTool.h"
#include "connection/queue/ManageQueue.h"
#include "connection/server/IMConnectProxy.h"
#include "shell/state/ServiceAddresses.h"
#include "connection/socket/IMSocket.h"
#include "foundation/AppFolders.h"
#include "foundation/LocalNotifications.h"
#include "foundation/ManualClock.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "peers/http/accounts/AccountService.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/messaging/MessagingPeer.h"
#include "shell/state/IMPushManager.h"
#include "shell/IMAppDelegate.h"
#include "shell/IMLaunchOperationManager.h"
#include "shell/IMOperationManager.h"
#include "shell/IMTabBarController.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Application.h"
#include "ui/ApplicationHost.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A fresh home, a manual clock, the local HTTP and messaging peers with one account, and the
// app delegate set on the application (launched by each test).
class ShellTest : public ::testing::Test {
public:
    static constexpr uint64_t kUid = 20261214;
    static constexpr const char* kAccount = "hr_wang";
    static constexpr const char* kPassword = "pass-word-9";

protected:
    void SetUp() override;
    void TearDown() override;

    // Launches the app (with a remote notification when given) and lets the loop settle.
    void launch(const fd::Value& push = fd::Value());
    // Logs in through the login screen's panel and waits for the logged-in desk.
    bool loginThroughForm();
    bool waitFor(const std::function<bool()>& cond, double realSeconds = 10) {
        return fd::RunLoop::main().runUntil(cond, realSeconds);
    }
    void advance(double seconds) { clock_->advance(seconds); }
    std::shared_ptr<IMAppDelegate> app() const { return app_; }
    std::shared_ptr<IMTabBarController> desk() const { return app_->mainTabVC(); }
    ui::NavigationController* tab(size_t index) const;
    ui::ViewController* windowRoot() const;
    // Usage events recorded since this test began (uploaded batches and waiting lines), in order.
    std::vector<fd::Value> usageEvents();
    std::vector<std::string> eventNames();

    double startTime_ = 0;
    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<fd::ManualClock> clock_;
    peer::MessagingPeer messaging_;
    peer::HttpPeer http_;
    peer::AccountService accounts_;
    std::shared_ptr<IMAppDelegate> app_;

    static void resetConnection();

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};
