#include <httplib.h>

#include "peers/http/CircleService.h"
#include "peers/http/HttpPeer.h"
#include "peers/http/PeerStore.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace {

constexpr const char* kAuthor = "PPU=\"UID=10000001&TK=t1\"";
constexpr const char* kOther = "PPU=\"UID=19000001&TK=t1\"";

// One start of the circle on the store at `path`, served on a peer of its own.
struct CircleRun {
    explicit CircleRun(const std::string& path) {
        circle.keepIn(peer::PeerStore::open(path).store);
        circle.install(http);
        http.start();
    }
    ~CircleRun() { http.stop(); }
    // The inner reply ("resultcode", "result") of a GET with that ticket.
    nlohmann::json ask(const std::string& target, const char* ticket) {
        httplib::Client client("127.0.0.1", http.port());
        const auto reply = client.Get(target, {{"Cookie", ticket}});
        if (!reply) return nullptr;
        const auto outer = nlohmann::json::parse(reply->body, nullptr, false);
        if (!outer.is_object() || !outer.contains("respData")) return nullptr;
        return nlohmann::json::parse(outer["respData"].get<std::string>(), nullptr, false);
    }
    peer::CircleService circle;
    peer::HttpPeer http;
};

// A post published with its topics and a comment on it are what the next start reads back: the
// post's topics, and the comment with its text and writer.
TEST(KeptCircle, APostsTopicsAndACommentSurviveARestart) {
    TestFolder folder("kept-circle");
    const std::string path = (folder.path() / "peers.sqlite").string();
    std::string post;
    {
        CircleRun first(path);
        const auto published =
            first.ask("/tqjob/dynamic/publishstates?content=%E6%8B%9B%E8%81%98&topic=%E6%8B%9B%E8%81%98,%E9%A4%90%E9%A5%AE",
                      kAuthor);
        ASSERT_EQ(published.value("resultcode", -1), 0) << published.dump();
        post = published["result"].value("stateid", "");
        ASSERT_FALSE(post.empty());
        const auto commented =
            first.ask("/tqjob/addcomment/insertComment?stateid=" + post + "&content=%E4%BD%A0%E5%A5%BD", kOther);
        ASSERT_EQ(commented.value("resultcode", -1), 0) << commented.dump();
    }
    CircleRun next(path);
    const auto details = next.ask("/tqjob/dynamic/getstatedetails?stateid=" + post, kAuthor);
    ASSERT_TRUE(details.is_object()) << details.dump();
    const auto& result = details["result"];
    ASSERT_TRUE(result.value("isexist", false)) << details.dump();
    std::string topics;
    for (const auto& topic : result.value("topic", nlohmann::json::array())) topics += topic.value("topicname", "") + " ";
    EXPECT_EQ(topics, "招聘 餐饮 ");
    const auto comments = result.value("comment", nlohmann::json::array());
    ASSERT_EQ(comments.size(), 1u) << details.dump();
    EXPECT_EQ(comments[0].value("subcomment", ""), "你好");
    EXPECT_EQ(comments[0].value("subuid", ""), "19000001");
}

}  // namespace
