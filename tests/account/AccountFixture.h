#pragma once

#include "account/AccountSettings.h"
#include "tests/support/QuietStop.h"
#include "account/IMLoginProxy.h"
#include "net/ServiceHosts.h"
#include "net/report/IMReport.h"
#include "connection/manager/IMSocketManager.h"
#include "tests/connection/PeerConnection.h"
#include "connection/queue/IMSocketTool.h"
#include "connection/queue/ManageQueue.h"
#include "connection/server/IMConnectProxy.h"
#include "shell/state/ServiceAddresses.h"
#include "connection/socket/IMSocket.h"
#include "foundation/AppFolders.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/Reachability.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "peers/http/accounts/AccountService.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/messaging/MessagingPeer.h"
#include "services/ShareLoginKit.h"
#include "shell/state/IMPushManager.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "widgets/IMUIUtility.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>
#include <vector>

// The value of KEY among form or query pairs; empty when absent.
inline std::string valueOf(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return "";
}

// What the login screen hears.
struct LoginEvents : IMLoginProxyDelegate {
    struct Failure {
        int64_t code;
        std::string message;
        int64_t refusal;
    };
    int successes = 0;
    int reLoginSuccesses = 0;
    int kickouts = 0;
    std::vector<Failure> failures;
    void loginRespSuccess(int64_t, const std::optional<std::string>&) override { ++successes; }
    void reLoginRespSuccess(int64_t, const std::optional<std::string>&) override { ++reLoginSuccesses; }
    void loginRespFailed(int64_t code, const std::string& message, int64_t refusal) override {
        failures.push_back({code, message, refusal});
    }
    void userKickout() override { ++kickouts; }
};

// A fresh home, a manual clock, a key window, the login proxy and the connection reset, and
// the local peers: one HTTP peer for the web API, the passport and the server list, one for
// WeChat's API, and a messaging peer.
class AccountTest : public ::testing::Test {
public:
    static constexpr uint64_t kUid = 10086001;
    static constexpr const char* kAccount = "hr_zhang";
    static constexpr const char* kPassword = "s3cret-密码";

protected:
    void SetUp() override {
        window_ = ui::drive::resetForTesting();
        // Each test starts later than the one before, so its usage events are told apart.
        startTime_ = 1'700'000'000.0 + 100'000.0 * counter();
        clock_ = fd::ManualClock::install(startTime_);
        home_ = std::filesystem::temp_directory_path() /
                ("tessel-account-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        fd::AppFolders::shared().setHome(home_.string());
        fd::UserDefaults::standard().reload();
        fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        AccountSettings::shared().resetForTesting();
        fd::ShareLoginKit::shared().resetForTesting();
        IMPushManager::shareInstance().setDeviceToken(std::nullopt);

        ASSERT_GT(messaging_.start(), 0);
        ASSERT_GT(http_.start(), 0);
        ASSERT_GT(weChat_.start(), 0);
        peer::installDefaultReplies(http_);
        service_.install(http_);
        service_.installWeChat(weChat_);
        service_.addAccount({kAccount, kPassword, kUid, "张经理"});
        serveServers({{"127.0.0.1", messaging_.port()}});
        ServiceHosts::shared().pointAllAt(http_.baseUrl());
        AccountSettings::shared().setWeChatApiHost(weChat_.baseUrl());
        ServiceAddresses::shared().set(ServiceAddresses::kProductHost, http_.baseUrl());
        ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:" + std::to_string(messaging_.port()));
        messaging_.setLoginUser(kUid, kAccount);

        resetConnection();
        proxy().resetForTesting();
        events_ = std::make_shared<LoginEvents>();
        proxy().delegate = events_;
    }

    void TearDown() override {
        // An upload still under way finishes against this test's peer.
        settleReports();
        proxy().resetForTesting();
        resetConnection();
        messaging_.stop();
        stopPeerQuietly(http_);
        stopPeerQuietly(weChat_);
        fd::RunLoop::main().runUntilIdle();
        IMUIUtility::resetForTesting();
        IMMemMgr::sharedInstance().resetForTesting();
        AccountSettings::shared().resetForTesting();
        ServiceAddresses::shared().set(ServiceAddresses::kProductHost, "");
        ServiceAddresses::shared().set(ServiceAddresses::kMessagingFallback, "127.0.0.1:443");
        fd::RunLoop::main().resetForTesting();
        fd::setClock(nullptr);
        std::filesystem::remove_all(home_);
    }

    static void resetConnection() {
        peer_connection::resetSocketLayers();
        IMConnectProxy::sharedInstance().resetForTesting();
    }

    static IMLoginProxy& proxy() { return IMLoginProxy::shareInstance(); }

    void serveServers(const std::vector<std::pair<std::string, int>>& servers) {
        http_.on("GET", IMConnectProxy::kServerListPath,
                 peer::HttpReply::text(peer::MessagingPeer::serverListXml(servers), "text/xml"));
    }

    // Pumps the loop (sockets, HTTP completions, posted work) without moving the clock.
    bool waitFor(const std::function<bool()>& cond, double realSeconds = 10) {
        return fd::RunLoop::main().runUntil(cond, realSeconds);
    }

    bool waitForStatus(int64_t status) {
        return waitFor([&] { return proxy().currentStatus == status; });
    }

    bool loginAccount(bool remember = true) {
        proxy().userLoginPasswordCategoryRememberFlag(kAccount, kPassword, 4, remember);
        return waitForStatus(IMLoginProxy::kStatusLoggedIn);
    }

    // The login packets the messaging peer received.
    std::vector<peer::ReceivedPacket> loginPackets() { return messaging_.packetsWithHeaderCmd(4); }

    // Every usage event recorded so far, in order: the uploaded batches and the lines waiting.
    std::vector<fd::Value> usageEvents();
    std::vector<int64_t> loginSteps();
    // The steps up to the login on the connection; the offline fetch's step may or may not have
    // followed by the time a test looks.
    std::vector<int64_t> loginStepsThroughConnectionLogin();
    void settleReports();

    double startTime_ = 0;
    std::filesystem::path home_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<fd::ManualClock> clock_;
    peer::MessagingPeer messaging_;
    peer::HttpPeer http_;
    peer::HttpPeer weChat_;
    peer::AccountService service_;
    std::shared_ptr<LoginEvents> events_;

private:
    static int& counter() {
        static int n = 0;
        return n;
    }
};
