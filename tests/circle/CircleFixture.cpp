/*
 * Builds and takes down the world a circle test runs in: a manual clock, a fresh home, a logged-in
 * user and a local web peer that answers for the service hosts. SetUp fixes time, zone and network
 * first, then starts the peer, and only then points the hosts at its address. TearDown lets
 * running requests end before the peer stops and the shared state is reset.
 */
#include "CircleFixture.h"

#include "net/HttpTransport.h"
#include "net/NetworkReachabilityMonitor.h"
#include "net/ServiceHosts.h"
#include "circle/topic/JobCircleTopicView.h"
#include "foundation/AppFolders.h"
#include "foundation/Value.h"
#include "foundation/Reachability.h"
#include "foundation/TimeZone.h"
#include "foundation/UserDefaults.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Screen.h"
#include "tests/support/FreshHome.h"

#include <unistd.h>

#include <filesystem>

void CircleTest::SetUp() {
    fd::RunLoop::main().resetForTesting();
    clock = fd::ManualClock::install(kStart);
    fd::TimeZone::setDevice(fd::TimeZone::china());
    fd::Reachability::setNetworkStatus(fd::NetworkStatus::ReachableViaWiFi);
    home = freshTestHome("circle", ::testing::UnitTest::GetInstance()->current_test_info()->name()).string();
    fd::UserDefaults::standard().setString(fd::DeviceIdentifier::kDefaultsKey, "device-1");
    ui::Screen::main().setSize({320, 568});
    ui::Screen::main().setScale(2);
    IMMemMgr::sharedInstance().resetForTesting();
    JobMemMgr::sharedInstance().circleEnterRequestTime.reset();
    JobCircleTopicView::installHeightRule();

    peer::CircleService::Options options;
    // In milliseconds: 1449000000 * 1000 - 60000 = 1448999940000, so the newest entry is one
    // minute old.
    options.newestSortId = static_cast<int64_t>(kStart) * 1000 - 60000;
    options.pictureBase = "http://127.0.0.1:9";  // nothing answers: placeholders stay
    circle = std::make_unique<peer::CircleService>(options);
    // Reads the clock member at each call, so the service follows when CircleScreenTest installs
    // another clock.
    circle->setClock([this] { return static_cast<int64_t>(clock->now() * 1000); });
    ASSERT_GT(peer.start(), 0);
    peer::installDefaultReplies(peer);
    circle->install(peer);
    ServiceHosts::shared().pointAllAt(peer.baseUrl());
    NetworkReachabilityMonitor::shared().start();
    NetworkReachabilityMonitor::shared().resetForTesting();
    login(kUid);
    fd::RunLoop::main().runUntilIdle();
}

void CircleTest::login(int64_t uid) {
    auto& user = IMMemMgr::sharedInstance();
    user.uid.set(uid);
    user.userPPU = "PPU=\"UID=" + std::to_string(uid) + "&TK=t1\";";
}

void CircleTest::TearDown() {
    // A held reply would keep its request running and use up the whole five-second wait below.
    peer.releaseHeld();
    runUntil([] { return HttpTransport::shared().runningCount() == 0; }, 5);
    peer.stop();
    IMMemMgr::sharedInstance().resetForTesting();
    fd::RunLoop::main().resetForTesting();
    fd::setClock(nullptr);
    fd::TimeZone::setDevice(std::nullopt);
}

bool CircleTest::runUntil(const std::function<bool()>& condition, double realSeconds) {
    return fd::RunLoop::main().runUntil(condition, realSeconds);
}

std::string CircleTest::queryValue(const peer::HttpExchange& request, const std::string& key) {
    for (const auto& [name, value] : request.queryPairs())
        if (name == key) return value;
    return "<absent>";
}

peer::HttpReply innerReply(const std::string& innerJson) {
    // respData carries the inner JSON as a string, not as an object: {"a":1} is sent as
    // "{\"a\":1}" and has to be parsed a second time.
    return peer::HttpReply::json(fd::toJson(fd::Value{{"respCode", 0}, {"respData", innerJson}}));
}
