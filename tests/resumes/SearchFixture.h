#pragma once

#include "../recruiting/RecruitingFixture.h"

#include "net/ServiceHosts.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/server/HttpPeer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// A logged-in user (700, with a ticket) against a local web peer with the default replies and
// resume search; every service host points at it.
class SearchTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=700&TK=t1\";");
        peer::installDefaultReplies(http);
        peer::ResumeSearchService::Options options;
        options.resumeSite = "http://resumes.local";
        search = std::make_unique<peer::ResumeSearchService>(options);
        search->install(http);
        ASSERT_GT(http.start(), 0);
        ServiceHosts::shared().pointAllAt(http.baseUrl());
    }
    void TearDown() override {
        RecruitingTest::TearDown();
        http.stop();
    }

    // Runs the main loop (real time for the sockets) until the condition holds.
    static bool searchRunUntil(const std::function<bool()>& condition, double seconds = 10) {
        return fd::RunLoop::main().runUntil(condition, seconds);
    }
    std::vector<peer::HttpExchange> searchSent(const std::string& path) const { return http.requestsTo(path); }
    // A scripted reply whose "respData" is the JSON text of `inner`.
    static peer::HttpReply searchTextReply(const std::string& inner) {
        return peer::HttpReply::json(fd::Value{{"respCode", 0}, {"respData", inner}}.dump());
    }

    peer::HttpPeer http;
    std::unique_ptr<peer::ResumeSearchService> search;
};
