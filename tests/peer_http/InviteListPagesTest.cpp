#include <httplib.h>

#include "peers/http/resumes/PublishInviteService.h"
#include "peers/http/resumes/ResumePages.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"
#include "tests/support/TestFolder.h"

#include <nlohmann/json.hpp>
#include <sqlite3.h>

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

// A resume handed out again and again, with the times and marks a list gives it each time, is
// written once: what its page and its download row read of it. Its page is served by the next
// start on the same file, which holds nothing of it in memory before it is asked for.
TEST(ResumePages, AResumeHandedOutAgainIsWrittenOnlyWhenWhatItSaysChanges) {
    TestFolder folder("resume-pages-kept");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        sqlite3* db = nullptr;
        ASSERT_TRUE(peer::PeerStore::open(path).store);
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db,
                               "CREATE TABLE writes(n INTEGER);"
                               "CREATE TRIGGER written AFTER INSERT ON records BEGIN INSERT INTO writes VALUES(1); END;"
                               "CREATE TRIGGER rewritten AFTER UPDATE ON records BEGIN INSERT INTO writes VALUES(1); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    auto writes = [&path] {
        sqlite3* db = nullptr;
        sqlite3_stmt* stmt = nullptr;
        int64_t count = -1;
        if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(db, "SELECT count(*) FROM writes", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return count;
    };
    nlohmann::ordered_json row = {{"resumeid", 50017}, {"name", "王芳"}, {"sex", 0}, {"age", 24}, {"educational", "大专"},
                                  {"applyposition", "收银员"}, {"business", "零售"}, {"sortid", 1}, {"isTessPushed", 0}};
    {
        peer::ResumePages pages("http://127.0.0.1:9");
        pages.keepIn(peer::PeerStore::open(path).store);
        for (int64_t sortid = 1; sortid <= 5; ++sortid) {
            row["sortid"] = sortid;
            row["isTessPushed"] = sortid % 2;
            EXPECT_EQ(pages.withPage(row).value("url", ""), "http://127.0.0.1:9/resume/50017.html");
        }
        EXPECT_EQ(writes(), 1) << "the times and marks of a list are not the resume's";
        // The job as another list names it, with its position's id after "{;}".
        nlohmann::ordered_json message = row;
        message["applyposition"] = "收银员{;}30001";
        pages.pageOf(message);
        EXPECT_EQ(writes(), 1) << "the same job";
        row["age"] = 25;
        pages.pageOf(row);
        EXPECT_EQ(writes(), 2) << "what the resume says changed";
    }
    peer::ResumePages again("http://127.0.0.1:9");
    again.keepIn(peer::PeerStore::open(path).store);
    EXPECT_EQ(again.recordOf("50017").value("age", 0), 25);
    EXPECT_EQ(again.recordOf("50017").value("name", ""), "王芳");
    EXPECT_FALSE(again.recordOf("50018").is_object());
    peer::HttpPeer server;
    ASSERT_GT(server.start(), 0);
    again.install(server);
    httplib::Client client("127.0.0.1", server.port());
    auto page = client.Get("/resume/50017.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("王芳"), std::string::npos) << page->body;
    EXPECT_NE(page->body.find("收银员"), std::string::npos) << page->body;
    EXPECT_EQ(writes(), 2);
}

}  // namespace
