#pragma once

#include "foundation/ManualClock.h"
#include "foundation/RunLoop.h"
#include "peers/http/server/HttpPeer.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <vector>
#include <memory>
#include <string>

// A running local peer with the app's default replies, a manual clock, a fresh home and a
// clean key window for each test.
class PostingTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    bool runUntil(const std::function<bool()>& condition, double realSeconds = 10);
    // Until no request is in flight: every answer has been handed over on the main loop, and
    // a request started by an answer would still be counted.
    bool settleRequests();
    std::string url(const std::string& path) const { return peer.baseUrl() + path; }

    peer::HttpPeer peer;
    std::string home;
};

// Collects the debug log's lines while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> lines();
    bool contains(const std::string& text);

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};
