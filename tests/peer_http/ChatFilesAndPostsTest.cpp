/*
 * Exercises the chat file, post information, invitation and my-posts routes over real HTTP. Each
 * test builds its services, installs them on a peer at a local port and sends requests with a
 * plain client, so parsing of queries, forms and cookies is covered along with the replies. The
 * post services share one PositionListService, which holds the positions, while PostInfoService
 * decides which of them a user is shown. Replies are parsed without exceptions, so a malformed
 * body fails an expectation with its text instead of ending the test with a parse error.
 */
#include <httplib.h>

#include "peers/http/messages/ChatFileService.h"
#include "peers/http/publishing/InterviewCandidateService.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/publishing/PostInfoService.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/server/HttpPeer.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// The chat's uploads answer a JSON object, as the picture upload requires; downloads answer the
// stored picture.
TEST(ChatFileService, UploadsAnswerJsonAndDownloadsTheStoredPicture) {
    // Downloads look up a picture added directly, not one uploaded, so the two halves of the test
    // do not depend on each other.
    peer::ChatFileService files;
    files.addPicture(600, "0123456789ABCDEF0123456789ABCDEF", "jpeg bytes");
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
        // The body is as long as the len given in the query. It is raw bytes under a form content
        // type, and the check of 12345 bytes below shows that the peer does not take it apart as
        // form fields.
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
    // An md5 that was never stored is answered 404, not with an empty 200 that the client would
    // take for a picture.
    auto unknown = client.Post("/download", "did=600&dtp=1&md5=FFFF", "application/x-www-form-urlencoded");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 404);
}

// A chat file is served only under the account it was sent to ("did"), whoever asks.
TEST(ChatFileService, AFileIsServedOnlyUnderTheAccountItWasSentTo) {
    // The picture and the voice are stored under the same account and the same md5 but with
    // different bytes, so a mix-up of the two kinds would show in the body.
    peer::ChatFileService files;
    const std::string md5 = "0123456789abcdef0123456789abcdef";
    files.addPicture(10000001, md5, "picture bytes");
    files.addVoice(10000001, md5, "voice bytes");
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    files.install(server);
    httplib::Client client("127.0.0.1", port);
    // The account must match as it was stored: "010000001" is refused although it equals 10000001
    // as a number, and a missing or empty did finds nothing. The last md5 is the stored one moved
    // along by a digit, so it names no file.
    const struct {
        std::string path;
        std::string form;
        int status;
        std::string body;
    } cases[] = {
        {"/download", "did=10000001&dtp=1&md5=" + md5, 200, "picture bytes"},
        {"/voicedownload", "did=10000001&dtp=1&vtp=3&md5=" + md5, 200, "voice bytes"},
        {"/download", "did=10000002&dtp=1&md5=" + md5, 404, ""},
        {"/voicedownload", "did=19000001&dtp=1&vtp=3&md5=" + md5, 404, ""},
        {"/download", "dtp=1&md5=" + md5, 404, ""},
        {"/download", "did=&dtp=1&md5=" + md5, 404, ""},
        {"/download", "did=010000001&dtp=1&md5=" + md5, 404, ""},
        // The picture is not the voice.
        {"/voicedownload", "did=10000001&dtp=1&vtp=3&md5=" + md5.substr(1) + "0", 404, ""},
    };
    for (const auto& c : cases) {
        auto reply = client.Post(c.path, c.form, "application/x-www-form-urlencoded");
        ASSERT_TRUE(reply) << c.path << " " << c.form;
        EXPECT_EQ(reply->status, c.status) << c.path << " " << c.form;
        // Only a served file's bytes are compared; for a 404 the body is left open.
        if (c.status == 200) EXPECT_EQ(reply->body, c.body) << c.path << " " << c.form;
    }
}

// The post information and the invitations' company profile (with its contact's name and phone)
// go only to a ticket the passport issued to an existing account, read from the "PPU" cookie;
// anything else is refused with the fast-hire envelope's -100 "请先登录".
TEST(TicketCheckedRoutes, OnlyAnIssuedTicketIsServed) {
    const std::map<uint64_t, std::string> issued = {{10000001, "UID=10000001&TK=good"},
                                                    {19000001, "UID=19000001&TK=other"}};
    // An account that does not exist gives an empty ticket. The check must not take that as a
    // match for an empty cookie, which the "an empty ticket" case covers.
    auto ticketOf = [issued](uint64_t uid) {
        auto found = issued.find(uid);
        return found == issued.end() ? std::string() : found->second;
    };
    // This base address is not contacted by these tests; it shows up as the start of the job page
    // links in the post information.
    peer::PositionListService positions("http://127.0.0.1:9");
    peer::PostInfoService posts(positions);
    posts.setTicketOf(ticketOf);
    peer::InterviewCandidateService candidates;
    candidates.setTicketOf(ticketOf);
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    posts.install(server);
    candidates.install(server);
    httplib::Client client("127.0.0.1", port);

    // The user id has to be read from inside the quoted PPU value. With "x=UID=10000001" in front
    // of a ticket for 10000099, a search of the whole cookie would find the wrong account. The
    // app's own cookie adds ";,IMEI=abc" after the closing quote, which must not become part of
    // the ticket.
    const struct {
        const char* what;
        std::string cookie;
        bool served;
    } cases[] = {
        {"the issued ticket", "PPU=\"UID=10000001&TK=good\"", true},
        {"among other cookies", "a=1; PPU=\"UID=10000001&TK=good\"; b=2", true},
        {"the app's cookie field", "PPU=\"UID=10000001&TK=good\";,IMEI=abc", true},
        {"no cookie", "", false},
        {"a ticket not issued", "PPU=\"UID=10000001&TK=made-up\"", false},
        {"another account's ticket", "PPU=\"UID=10000001&TK=other\"", false},
        {"a user id with no account", "PPU=\"UID=10000099&TK=good\"", false},
        {"UID= outside the ticket", "x=UID=10000001; PPU=\"UID=10000099&TK=t\"", false},
        {"UID= without a ticket", "UID=10000001", false},
        {"an empty ticket", "PPU=\"\"", false},
    };
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (!c.cookie.empty()) headers.emplace("Cookie", c.cookie);
        // The query names the existing user 10000001 in every case, so the refused ones also show
        // that a uid in the query does not stand in for a ticket.
        for (const std::string target : {"/misc/getpostinfo?postid=30001&uid=10000001", "/getinvitationdata?ruserid=600"}) {
            auto reply = client.Get(target, headers);
            ASSERT_TRUE(reply) << c.what << " " << target;
            // A refusal is also HTTP 200; only the resultcode in the body tells it from a served
            // reply.
            EXPECT_EQ(reply->status, 200) << c.what << " " << target;
            const auto json = nlohmann::json::parse(reply->body, nullptr, false);
            ASSERT_TRUE(json.is_object()) << c.what << " " << target << ": " << reply->body;
            if (c.served) {
                EXPECT_FALSE(json.contains("resultcode") && json["resultcode"] == -100) << c.what << " " << target;
                // The two routes answer in different shapes: post information is a bare object
                // with the post's id, while the invitation data carries a resultcode of 0.
                if (target.rfind("/misc", 0) == 0) EXPECT_EQ(json.value("id", ""), "30001") << c.what;
                else EXPECT_EQ(json.value("resultcode", -1), 0) << c.what;
            } else {
                // The whole object is compared, so a refusal that carried even one field of the
                // post or the company profile would fail.
                EXPECT_EQ(json, nlohmann::json::parse(R"({"resultcode":-100,"resultmsg":"请先登录"})"))
                    << c.what << " " << target << ": " << reply->body;
            }
        }
    }
}

// A post card's information: a post of the user's positions (by the ticket's user), as a JSON
// object of the card's fields; no other post.
TEST(PostInfoService, AnswersTheUsersPostsAsCardFields) {
    // The first two cases ask for positions the user has on show. The posts 1003 and 777 and a
    // request without a postid are all answered 404, so a caller cannot tell a post of someone
    // else from one that does not exist.
    peer::PositionListService positions("http://127.0.0.1:9");
    peer::PostInfoService posts(positions);
    posts.setTicketOf([](uint64_t uid) { return uid == 10000001 ? std::string("UID=10000001&TK=t") : std::string(); });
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
        // The ticket names the user, whatever the query's uid.
        {"/misc/getpostinfo?postid=30003&uid=19000001", "PPU=\"UID=10000001&TK=t\"", 200, "厨师", "http://127.0.0.1:9/doduzor/jobpage?infoid=30003&m=1"},
        {"/misc/getpostinfo?postid=1003&uid=10000001", "PPU=\"UID=10000001&TK=t\"", 404, "", ""},
        {"/misc/getpostinfo?postid=777&uid=10000001", "PPU=\"UID=10000001&TK=t\"", 404, "", ""},
        {"/misc/getpostinfo?uid=10000001", "PPU=\"UID=10000001&TK=t\"", 404, "", ""},
    };
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (!c.cookie.empty()) headers.emplace("Cookie", c.cookie);
        auto reply = client.Get(c.target, headers);
        ASSERT_TRUE(reply) << c.target;
        EXPECT_EQ(reply->status, c.status) << c.target;
        const auto json = nlohmann::json::parse(reply->body, nullptr, false);
        ASSERT_TRUE(json.is_object()) << c.target << ": " << reply->body;
        // A refused post still has a JSON object as its body, which is checked above, but none of
        // the card's fields.
        if (c.status != 200) continue;
        // Cuts the id out of the target, from after "postid=" to the first ampersand. In
        // "/misc/getpostinfo?postid=30001&uid=10000001" the name starts at 18 and the ampersand is
        // at 30, so 30 - 18 - 7 = 5 characters are taken. This works only while postid is the
        // first parameter.
        const std::string postid = c.target.substr(c.target.find("postid=") + 7, c.target.find('&') - c.target.find("postid=") - 7);
        EXPECT_EQ(json.value("id", ""), postid) << reply->body;
        EXPECT_EQ(json.value("type", ""), "2") << reply->body;
        EXPECT_EQ(json.value("c", ""), c.title) << reply->body;
        EXPECT_EQ(json.value("m", ""), c.page) << reply->body;
        EXPECT_EQ(json.value("j", "").size(), 10u) << reply->body;  // the day, YYYY-MM-DD
        // The default "?" makes a missing field fail, so "d" has to be present and empty.
        EXPECT_EQ(json.value("d", "?"), "") << reply->body;
    }
}

// The my-posts list (the chat's ⊕ › 我的职位, the customer card's messages) is the account's own
// positions on show, newest first, in pages: none for a new account until it publishes one; each
// post's page and short address are served on the peer asked, for anyone.
TEST(PostInfoService, TheMyPostsListIsTheAccountsPositionsOnShow) {
    constexpr uint64_t kSampled = 10000001, kNew = 10000777;
    peer::PositionListService positions("http://127.0.0.1:9");
    // Only accounts for which this answers true are given the sample positions; the other account
    // starts with none.
    positions.setSampled([](uint64_t uid) { return uid == kSampled; });
    peer::PostInfoService posts(positions);
    peer::OwnPosts own;
    // Both functions hold a reference to posts, which is declared before the server and so
    // outlives it and its routes.
    own.page = [&posts](uint64_t user, int64_t first, int64_t size) { return posts.ownPosts(user, first, size); };
    own.shown = [&posts](int64_t id) { return posts.shownPost(id); };
    peer::HttpPeer server;
    const int port = server.start();
    ASSERT_GT(port, 0);
    peer::installPostingReplies(server, nullptr, own);
    httplib::Client client("127.0.0.1", port);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Fetches one page of the list as the given user and returns the titles in the order received.
    // On the way it checks that each post's address is built from the port of this peer and the
    // post's id.
    auto list = [&](uint64_t user, int page, int size) {
        const httplib::Headers cookie{{"Cookie", "PPU=\"UID=" + std::to_string(user) + "&TK=t\""}};
        auto reply = client.Get("/comm/getpostlist?state=1,3,11,12&cateId=&pageNum=" + std::to_string(page) +
                                    "&pageSize=" + std::to_string(size),
                                cookie);
        const auto json = reply ? nlohmann::json::parse(reply->body, nullptr, false) : nlohmann::json();
        std::vector<std::string> titles;
        for (const auto& post : json.value("respData", nlohmann::json::array())) {
            titles.push_back(post.value("title", ""));
            EXPECT_EQ(post.value("postUrl", ""), base + "/post/" + post["postId"].dump() + ".html") << post.dump();
        }
        return titles;
    };
    using Titles = std::vector<std::string>;
    EXPECT_EQ(list(kSampled, 1, 20), (Titles{"服务员", "收银员", "传单派发"}));
    EXPECT_EQ(list(kSampled, 1, 2), (Titles{"服务员", "收银员"}));
    // Pages count from 1: with three positions and a size of 2, the second page holds only the
    // third.
    EXPECT_EQ(list(kSampled, 2, 2), (Titles{"传单派发"}));
    EXPECT_EQ(list(kNew, 1, 20), Titles{});

    positions.addPublished(kNew, "50123", "店长", "5000-8000元", nlohmann::ordered_json::object());
    EXPECT_EQ(list(kNew, 1, 20), Titles{"店长"});
    // Publishing for one account leaves the other's list as it was.
    EXPECT_EQ(list(kSampled, 1, 20), (Titles{"服务员", "收银员", "传单派发"}));
    // The list's delete and refresh change no position, and say so rather than "succ".
    for (const char* path : {"/comm/transimit/postdelete?tid=50123", "/comm/transimit/postrefresh?tid=50123"}) {
        auto reply = client.Get(path, httplib::Headers{{"Cookie", "PPU=\"UID=" + std::to_string(kNew) + "&TK=t\""}});
        ASSERT_TRUE(reply) << path;
        const auto json = nlohmann::json::parse(reply->body, nullptr, false);
        ASSERT_TRUE(json.contains("respData")) << path << ": " << reply->body;
        EXPECT_EQ(json["respData"].value("result", ""), "error") << path;
        EXPECT_FALSE(json["respData"].value("reason", "").empty()) << path;
    }
    // The position must still be there after the delete that answered "error", so the reply and
    // the stored state agree.
    EXPECT_EQ(list(kNew, 1, 20), Titles{"店长"});

    const std::string page = base + "/post/50123.html";
    // The page address is itself a query value here, so it is escaped to keep its own punctuation
    // out of the outer address.
    auto shortened = client.Get("/comm/getshorturl?url=" + httplib::detail::encode_query_param(page));
    ASSERT_TRUE(shortened);
    const auto shortJson = nlohmann::json::parse(shortened->body, nullptr, false);
    ASSERT_TRUE(shortJson.contains("respData")) << shortened->body;
    // The short address is the post's id behind "/s/" on the same peer, so 50123 can be traced
    // back without a table of short names.
    EXPECT_EQ(shortJson["respData"].value("shorturl", ""), base + "/s/50123") << shortened->body;
    auto moved = client.Get("/s/50123");
    ASSERT_TRUE(moved);
    // The client does not follow redirects unless told to, so the 302 and its Location can be seen
    // here.
    EXPECT_EQ(moved->status, 302);
    EXPECT_EQ(moved->get_header_value("Location"), page);
    // Sent without a cookie, because a published post's page is open to a visitor with no ticket.
    auto shown = client.Get("/post/50123.html");
    ASSERT_TRUE(shown);
    EXPECT_NE(shown->body.find("<h1>店长</h1>"), std::string::npos) << shown->body;
    // The sample posts are no account's.
    for (const char* gone : {"/post/1001.html", "/s/1001", "/post/9999.html"}) {
        // 1001 stands for a sample post that belongs to no account and 9999 for an id not in use;
        // both the page and the short address answer 404.
        auto got = client.Get(gone);
        ASSERT_TRUE(got) << gone;
        EXPECT_EQ(got->status, 404) << gone;
    }
}

}  // namespace
