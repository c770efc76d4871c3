#pragma once

#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "peers/http/circle/CircleService.h"
#include "peers/http/server/HttpPeer.h"

#include "ui/Driver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// A reply in the web API's envelope around the given inner text.
peer::HttpReply innerReply(const std::string& innerJson);

// A temporary home, the manual clock (China time), a logged-in user whose ticket names him, and
// the local web peer with the circle on it.
class CircleTest : public ::testing::Test {
public:
    static constexpr int64_t kUid = 4242;
    // 2015-12-01 20:00:00 UTC.
    static constexpr double kStart = 1449000000;

protected:
    void SetUp() override;
    void TearDown() override;

    bool runUntil(const std::function<bool()>& condition, double realSeconds = 10);
    void login(int64_t uid);
    // The last request's query value, "<absent>" when it was not sent.
    static std::string queryValue(const peer::HttpExchange& request, const std::string& key);

    peer::HttpPeer peer;
    std::unique_ptr<peer::CircleService> circle;
    std::shared_ptr<fd::ManualClock> clock;
    std::string home;
};

// The same with a fresh window for screens (the driver's reset puts its clock back, so the circle's
// start time is installed again).
class CircleScreenTest : public CircleTest {
protected:
    void SetUp() override {
        CircleTest::SetUp();
        window = ui::drive::resetForTesting();
        clock = fd::ManualClock::install(kStart);
    }
    std::shared_ptr<ui::Window> window;
};
