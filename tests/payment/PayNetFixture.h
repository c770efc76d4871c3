#pragma once

#include "foundation/ManualClock.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/server/TestCertificates.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

// A local pay centre on a real HTTPS peer trusted through its own throw-away authority, its
// plain-HTTP pages peer, the module pointed at both with test cipher values, a manual clock
// and a clean main loop.
class PayNetFixture : public ::testing::Test {
public:
    static constexpr const char* kKey = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKL";
    static constexpr const char* kIv = "20261215";
    static constexpr const char* kWeChatId = "wx1234567890abcdef";
    static constexpr uint64_t kDemoUid = 10000001;
    static constexpr const char* kDemoTicket = "UID=10000001&TK=t7";
    static constexpr const char* kDemoCookie = "PPU=\"UID=10000001&TK=t7\"; ";

protected:
    void SetUp() override;
    void TearDown() override;

    bool runUntil(const std::function<bool()>& condition, double realSeconds = 10);
    // Lets whatever is under way arrive (real time, no clock moves).
    void settle(double realSeconds = 0.3);

    std::string folder;
    std::optional<peer::TestCertificates> certificates;
    std::unique_ptr<peer::HttpPeer> secure;
    peer::HttpPeer pages;
    std::unique_ptr<peer::PayCentreService> centre;
    std::shared_ptr<fd::ManualClock> clock;
};
