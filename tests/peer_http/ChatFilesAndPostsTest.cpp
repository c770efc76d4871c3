#include <httplib.h>

#include "peers/http/ChatFileService.h"
#include "peers/http/HttpPeer.h"
#include "peers/http/PositionListService.h"
#include "peers/http/PostInfoService.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace {

// The chat's uploads answer a JSON object, as the picture upload requires; downloads answer the
// stored picture.
TEST(ChatFileService, UploadsAnswerJsonAndDownloadsTheStoredPicture) {
    peer::ChatFileService files;
    files.addPicture("0123456789ABCDEF0123456789ABCDEF", "jpeg bytes");
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    files.install(server);
    httplib::Client client("127.0.0.1", port);
    const std::string md5 = "0123456789ABCDEF0123456789ABCDEF";
    const struct {
        std::string target;
    } uploads[] = {
        {"/upload?sid=500&did=600&dtp=1&tm=1700000000000&md5=" + md5 + "&name=" + md5 + ".jpg&len=12345"},
        {"/voiceupload?sid=500&did=600&dtp=1&vtp=3&tm=1700000000000&md5=" + md5 + "&name=" + md5 + ".wav&len=12345"},
        {"/voiceupload?sid=500&did=600&dtp=2&vtp=1&tm=1700000000000&md5=" + md5 + "&name=" + md5 + ".wav&len=12345"},
    };
    for (const auto& upload : uploads) {
        auto reply = client.Post(upload.target, std::string(12345, 'x'), "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << upload.target;
        EXPECT_EQ(reply->status, 200) << upload.target;
        const auto json = nlohmann::json::parse(reply->body, nullptr, false);
        EXPECT_TRUE(json.is_object()) << upload.target << ": " << reply->body;
    }
    EXPECT_EQ(server.requestsTo("/upload").size(), 1u);
    EXPECT_EQ(server.requestsTo("/voiceupload").size(), 2u);
    EXPECT_EQ(server.requestsTo("/upload").at(0).body.size(), 12345u);

    auto known = client.Post("/download", "did=600&dtp=1&md5=" + md5, "application/x-www-form-urlencoded");
    ASSERT_TRUE(known);
    EXPECT_EQ(known->body, "jpeg bytes");
    auto unknown = client.Post("/download", "did=600&dtp=1&md5=FFFF", "application/x-www-form-urlencoded");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

// A post card's information: a post of the user's positions (by the ticket's user) or of the
// my-posts list, as a JSON object of the card's fields; no other post.
TEST(PostInfoService, AnswersTheUsersPostsAsCardFields) {
    peer::PositionListService positions("http://127.0.0.1:9");
    peer::PostInfoService posts(positions);
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    posts.install(server);
    httplib::Client client("127.0.0.1", port);

    struct Case {
        std::string target;
        std::string cookie;
        int status;
        std::string title;  // "c"
        std::string page;   // "m"
    };
    const Case cases[] = {
        {"/misc/getpostinfo?postid=30001&uid=10000001", "PPU=\"UID=10000001&TK=t\"", 200, "服务员",
         "http://127.0.0.1:9/doduzor/jobpage?infoid=30001&m=1"},
        // Without a ticket the query's uid names the user.
        {"/misc/getpostinfo?postid=30003&uid=10000001", "", 200, "厨师", "http://127.0.0.1:9/doduzor/jobpage?infoid=30003&m=1"},
        {"/misc/getpostinfo?postid=1003&uid=10000001", "", 200, "写字楼保洁 双休", "http://127.0.0.1/post/1003.html"},
        {"/misc/getpostinfo?postid=777&uid=10000001", "", 404, "", ""},
        {"/misc/getpostinfo?uid=10000001", "", 404, "", ""},
    };
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (!c.cookie.empty()) headers.emplace("Cookie", c.cookie);
        auto reply = client.Get(c.target, headers);
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target;
        const auto json = nlohmann::json::parse(reply->body, nullptr, false);
        ASSERT_TRUE(json.is_object()) << c.target << ": " << reply->body;
        if (c.status != 200) continue;
        const std::string postid = c.target.substr(c.target.find("postid=") + 7, c.target.find('&') - c.target.find("postid=") - 7);
        EXPECT_EQ(json.value("id", ""), postid) << reply->body;
        EXPECT_EQ(json.value("type", ""), "2") << reply->body;
        EXPECT_EQ(json.value("c", ""), c.title) << reply->body;
        EXPECT_EQ(json.value("m", ""), c.page) << reply->body;
        EXPECT_EQ(json.value("j", "").size(), 10u) << reply->body;  // the day, YYYY-MM-DD
        EXPECT_EQ(json.value("d", "?"), "") << reply->body;
    }
}

}  // namespace
