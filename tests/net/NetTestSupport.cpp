/*
 * Puts the process-wide state that network tests share into a known condition and undoes it
 * afterwards. SetUp resets the loop, clock, home folder, memory store and cookies, then starts a
 * local peer and points the service hosts at it. TearDown lets open requests end before it stops
 * the peer and drops the clock.
 */
#include "NetTestSupport.h"

#include "net/HttpTransport.h"
#include "net/NetworkReachabilityMonitor.h"
#include "net/ServiceHosts.h"
#include "net/TicketCookie.h"
#include "ui/WebCookieStore.h"
#include "shell/state/IMPushManager.h"
#include "foundation/UserDefaults.h"
#include "storage/memory/IMMemMgr.h"
#include "foundation/AppFolders.h"
#include "foundation/Reachability.h"
#include "tests/support/TestFolder.h"

#include <unistd.h>

void NetTest::SetUp() {
    fd::RunLoop::main().resetForTesting();
    clock = fd::ManualClock::install();
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    home = tempFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
    fd::AppFolders::shared().setHome(home);
    fd::UserDefaults::standard().reload();
    IMMemMgr::sharedInstance().resetForTesting();
    IMPushManager::shareInstance().setDeviceToken(std::nullopt);
    ui::WebCookieStore::shared().removeAll();
    TicketCookie::shareWithWebViews(false);
    ASSERT_GT(peer.start(), 0);
    // Needs the started peer, because its address contains the port it listens on.
    ServiceHosts::shared().pointAllAt(peer.baseUrl());
    // The reachability monitor has reported by the time a test sends anything.
    NetworkReachabilityMonitor::shared().start();
    NetworkReachabilityMonitor::shared().resetForTesting();
    fd::RunLoop::main().runUntilIdle();
}

void NetTest::TearDown() {
    // Held replies would keep their requests running until the five-second limit below.
    peer.releaseHeld();
    // Let every request still in flight end before the next test resets the loop.
    runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
    peer.stop();
    TicketCookie::shareWithWebViews(false);
    ui::WebCookieStore::shared().removeAll();
    fd::RunLoop::main().resetForTesting();
    fd::setClock(nullptr);
}

bool NetTest::runUntil(const std::function<bool()>& condition, double realSeconds) {
    return fd::RunLoop::main().runUntil(condition, realSeconds);
}

std::string NetTest::tempFolder(const std::string& name) {
    // The process id separates parallel runs, and the name separates folders within one run.
    return TestFolder::untilExit("tessel_net_" + std::to_string(::getpid()) + "_" + name).string();
}
