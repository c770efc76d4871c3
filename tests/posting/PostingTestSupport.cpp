/*
 * Builds the surroundings each posting test runs in and takes them down again: a clean window, a
 * reachable network, a home folder named after the test, and a local HTTP peer that the service
 * hosts point at. Much of this state sits in process-wide singletons, so SetUp resets it before
 * the test can touch it. While a test waits, runUntil and settleRequests turn the main loop, and
 * LogCapture diverts the debug log into a locked list.
 */
#include "PostingTestSupport.h"

#include "net/HttpTransport.h"
#include "net/NetworkReachabilityMonitor.h"
#include "net/ServiceHosts.h"
#include "foundation/AppFolders.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Reachability.h"
#include "foundation/UserDefaults.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "tests/support/FreshHome.h"

#include <filesystem>
#include <unistd.h>

void PostingTest::SetUp() {
    ui::drive::resetForTesting();
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    home = freshTestHome("posting", ::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
    if (const char* source = std::getenv("TESSEL_SOURCE_DIR"))
        fd::Bundle::main().setResourcesPath(std::string(source) + "/resources");
    IMMemMgr::sharedInstance().resetForTesting();
    peer::installDefaultReplies(peer);
    ASSERT_GT(peer.start(), 0);
    // Needs the running peer's address. If start() fails, the assertion above leaves SetUp before
    // any host is redirected.
    ServiceHosts::shared().pointAllAt(peer.baseUrl());
    NetworkReachabilityMonitor::shared().start();
    NetworkReachabilityMonitor::shared().resetForTesting();
    fd::RunLoop::main().runUntilIdle();
}

void PostingTest::TearDown() {
    peer.releaseHeld();
    // Held replies are released first so that requests waiting on them can finish before the peer
    // stops; the wait is capped at five real seconds.
    runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
    peer.stop();
    fd::RunLoop::main().resetForTesting();
    fd::setClock(nullptr);
}

bool PostingTest::runUntil(const std::function<bool()>& condition, double realSeconds) {
    return fd::RunLoop::main().runUntil(condition, realSeconds);
}

bool PostingTest::settleRequests() {
    return runUntil([] { return HttpTransport::shared().runningCount() == 0; });
}

LogCapture::LogCapture() {
    fd::Log::setEnabled(true);
    // The sink captures this, so it must not outlive the object; the destructor removes it before
    // the members are destroyed.
    fd::Log::setSink([this](const std::string& line) {
        std::lock_guard lock(mutex_);
        lines_.push_back(line);
    });
}

LogCapture::~LogCapture() {
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
}

std::vector<std::string> LogCapture::lines() {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::contains(const std::string& text) {
    // Searches a copy, so the mutex is not held during the scan. A text that spans two log lines
    // is not found.
    for (const auto& line : lines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}
