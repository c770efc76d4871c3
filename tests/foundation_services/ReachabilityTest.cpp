/*
 * Checks that reachability monitors report status and post a notification when it changes. Network
 * and per-target statuses are set through static functions, so they are shared by the monitors and
 * have to be restored after each test. The fixture listens to the notification from any sender and
 * stores what it hears, which lets tests count posts as well as read statuses. Changes made on
 * another thread are posted once the main run loop runs.
 */
#include "foundation/Reachability.h"

#include "foundation/NotificationCenter.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using fd::NetworkStatus;
using fd::Reachability;

namespace {

// Keeps the sender's address and the status of one notification. The address serves for comparing
// identity and is never followed.
struct Heard {
    const void* object;
    int status;
};

class ReachabilityTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The null object means that posts from any monitor are heard. A post without a status
        // would be stored as -1, which matches none of the expected values.
        token_ = fd::NotificationCenter::defaultCenter().observe(
            fd::kReachabilityChangedNotification, nullptr, [this](const fd::Notification& n) {
                heard_.push_back({n.object, n.userInfo.value("status", -1)});
            });
    }
    // Statuses are static and would carry over. WiFi is the state the tests start from, and the
    // first one checks for it.
    void TearDown() override {
        Reachability::clearTargetStatuses();
        Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
    }
    std::vector<Heard> heard_;
    // Declared after heard_, so it is destroyed first, before the vector that the callback writes
    // to.
    fd::ObserverToken token_;
};

}  // namespace

TEST_F(ReachabilityTest, StartedMonitorsPostEachChange) {
    EXPECT_EQ(Reachability::networkStatus(), NetworkStatus::ReachableViaWiFi);
    auto internet = Reachability::forInternetConnection();
    auto idle = Reachability::forInternetConnection();  // never started
    EXPECT_TRUE(internet->isReachable());
    ASSERT_TRUE(internet->startNotifier());

    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);  // no change, no post
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    // Three calls give two posts: the repeated status is no change, and the idle monitor posts
    // nothing because it was never started.
    ASSERT_EQ(heard_.size(), 2u);
    EXPECT_EQ(heard_[0].object, internet.get());
    EXPECT_EQ(heard_[0].status, 0);
    EXPECT_EQ(heard_[1].status, 2);
    EXPECT_EQ(internet->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
    // A monitor that was not started still answers with the current status when asked.
    EXPECT_EQ(idle->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);

    internet->stopNotifier();
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWiFi);
    EXPECT_EQ(heard_.size(), 2u);
}

TEST_F(ReachabilityTest, TargetsFollowTheNetworkUnlessSetThemselves) {
    auto server = Reachability::withAddress("10.0.0.8", 443);
    auto host = Reachability::withHostName("example.org");
    EXPECT_EQ(server->target(), "10.0.0.8:443");
    server->startNotifier();
    host->startNotifier();

    // The key is the monitor's target text, address and port joined by a colon, as checked above.
    Reachability::setStatusForTarget("10.0.0.8:443", NetworkStatus::NotReachable);
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].object, server.get());
    EXPECT_FALSE(server->isReachable());
    EXPECT_TRUE(host->isReachable());

    // With the network down nothing is reachable, whatever the target says.
    Reachability::setStatusForTarget("example.org", NetworkStatus::ReachableViaWiFi);
    // Clearing here means that the count below covers the network change alone. Going down moves
    // the host from WiFi to unreachable, which posts once; the server was already unreachable, so
    // it has no change to post.
    heard_.clear();
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    EXPECT_FALSE(host->isReachable());
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].object, host.get());
}

TEST_F(ReachabilityTest, DroppedMonitorsAreForgotten) {
    {
        // The block drops the test's hold on a started monitor, so the change below must find
        // nobody left to post for.
        auto gone = Reachability::forInternetConnection();
        gone->startNotifier();
    }
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    EXPECT_TRUE(heard_.empty());
}

TEST_F(ReachabilityTest, ChangesFromOtherThreadsAreHeardOnTheMainThread) {
    auto internet = Reachability::forInternetConnection();
    internet->startNotifier();
    bool onMain = false;
    // This second observer listens to the one monitor and notes which thread runs the callback.
    auto token = fd::NotificationCenter::defaultCenter().observe(
        fd::kReachabilityChangedNotification, internet.get(),
        [&onMain](const fd::Notification&) { onMain = fd::RunLoop::main().isMainThread(); });

    // Joining makes sure the change has been made before the checks. The new status is then
    // visible at once, but the post waits until the main loop runs.
    std::thread([] { Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN); }).join();
    EXPECT_EQ(internet->currentReachabilityStatus(), NetworkStatus::ReachableViaWWAN);
    EXPECT_TRUE(heard_.empty());
    fd::RunLoop::main().runUntilIdle();
    ASSERT_EQ(heard_.size(), 1u);
    EXPECT_EQ(heard_[0].status, 2);
    EXPECT_TRUE(onMain);
}

TEST(ReachabilityNamesTest, StatusTexts) {
    EXPECT_STREQ(Reachability::statusName(NetworkStatus::NotReachable), "Not Reachable");
    EXPECT_STREQ(Reachability::statusName(NetworkStatus::ReachableViaWiFi), "Reachable via WiFi");
    EXPECT_STREQ(Reachability::statusName(NetworkStatus::ReachableViaWWAN), "Reachable via WWAN");
}
