#include <httplib.h>

#include "peers/http/resumes/PublishInviteService.h"
#include "peers/http/resumes/ResumePages.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// Every talent with a resume carries its page, in the nearby list and in the grabbed list, and
// the page shows what the row says; a talent without a resume carries none.
TEST(PublishInviteService, EveryListedResumeCarriesItsPage) {
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    const std::string site = "http://127.0.0.1:" + std::to_string(port);
    auto pages = std::make_shared<peer::ResumePages>(site);
    pages->install(server);
    peer::PublishInviteService invites;
    invites.setResumePages(pages);
    invites.setCandidateCount(700, 6);
    invites.install(server);
    httplib::Client client("127.0.0.1", port);
    const httplib::Headers ticket{{"Cookie", "PPU=\"UID=700&TK=x\""}};
    auto list = [&](bool grabbed) {
        auto reply = client.Get(std::string(peer::PublishInviteService::kListPath) + (grabbed ? "?invitetype=true" : ""),
                                ticket);
        EXPECT_TRUE(reply);
        const auto json = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        return json.is_object() ? json["result"]["data"] : nlohmann::json::array();
    };

    const auto nearby = list(false);
    ASSERT_EQ(nearby.size(), 6u);
    for (const auto& entry : nearby) {
        SCOPED_TRACE(entry.dump());
        if (!entry.contains("rid")) {
            EXPECT_FALSE(entry.contains("url"));
            continue;
        }
        const std::string url = entry.value("url", "");
        EXPECT_EQ(entry.value("resumeurl", ""), url);
        ASSERT_EQ(url.rfind(site + peer::ResumePages::kPathPrefix, 0), 0u);
        auto page = client.Get(url.substr(site.size()));
        ASSERT_TRUE(page);
        EXPECT_NE(page->body.find(entry.value("name", "")), std::string::npos) << page->body;
        EXPECT_NE(page->body.find("求职意向：" + entry.value("cname", "")), std::string::npos) << page->body;
    }

    // The first talent grabbed: the grabbed list carries her page too.
    const std::string uid = std::to_string(nearby[0].value("ruserid", uint64_t(0)));
    auto grab = client.Get(std::string(peer::PublishInviteService::kInvitePath) + "?data=" + uid + "_5001_" +
                               std::to_string(nearby[0].value("rid", 0)) + "_850",
                           ticket);
    ASSERT_TRUE(grab);
    const auto grabbed = list(true);
    ASSERT_EQ(grabbed.size(), 1u) << grab->body;
    EXPECT_EQ(grabbed[0].value("url", ""), nearby[0].value("url", ""));
}

}  // namespace
