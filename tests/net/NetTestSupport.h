#pragma once

#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

// A running peer, a manual clock and a clean main loop for each test.
class NetTest : public ::testing::Test {
public:
    static std::string tempFolder(const std::string& name);

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the main loop until the condition holds (real-time guard of 10 s).
    bool runUntil(const std::function<bool()>& condition, double realSeconds = 10);
    std::string url(const std::string& path) const { return peer.baseUrl() + path; }

    peer::HttpPeer peer;
    std::shared_ptr<fd::ManualClock> clock;
    std::string home;
};
