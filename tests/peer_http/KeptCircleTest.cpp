/*
 * Checks that the circle keeps its posts, topics, comments, praises and id numbering in a SQLite
 * store file. Each test makes its own folder, starts the circle on a store path inside it, drives
 * it with GET requests over a local socket and compares the replies with the rows in the file.
 * Ending one start's scope and constructing another on the same path stands for a restart, so
 * whatever the second start shows must have come from the file. A second SQLite connection counts
 * rows, and also installs the triggers that make a write fail.
 */
#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/circle/CircleService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr uint64_t kAuthor = 10000001, kReader = 10000002;

// One start of the circle on a peer over a real socket, kept in the store at `path`.
struct CircleStart {
    // Declared before `http`, so it is destroyed after it: members go in reverse order, and the
    // circle outlives the peer it was installed on.
    peer::CircleService circle;
    peer::HttpPeer http;
    std::unique_ptr<httplib::Client> client;

    explicit CircleStart(const std::string& path) : circle(options()) {
        // The store is given before the peer starts, so no request can reach a circle that has not
        // yet been handed its rows.
        circle.keepIn(peer::PeerStore::open(path).store);
        circle.install(http);
        // When the peer does not start, `client` stays null and get() answers with null JSON. A
        // later value() on that throws, since it accepts only objects, so the test fails instead
        // of dereferencing a null client.
        if (http.start() <= 0) return;
        client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
        client->set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    }
    // Static because the constructor calls it while `circle`, the first member, is still being
    // built.
    static peer::CircleService::Options options() {
        peer::CircleService::Options made;
        // The tests count on this number: a fresh store holds three made posts, so one published
        // post makes four.
        made.otherPosts = 3;
        made.newestSortId = 1449000000000;
        return made;
    }
    // The inner reply of the envelope.
    Json get(const std::string& path, uint64_t user) {
        if (!client) return Json();
        // The user is named by the cookie alone, for example PPU="UID=10000001&TK=t", so one
        // client can speak as author and reader in turn.
        auto got = client->Get(path, {{"Cookie", "PPU=\"UID=" + std::to_string(user) + "&TK=t\""}});
        if (!got) return Json();
        // With exceptions turned off, a body that is not JSON parses to a discarded value, which
        // fails is_object() below and ends as null JSON.
        const Json outer = Json::parse(got->body, nullptr, false);
        // "respData" holds JSON as text, so it is parsed a second time:
        // {"respData":"{\"resultcode\":0}"} gives {"resultcode":0}.
        return outer.is_object() && outer.contains("respData") && outer["respData"].is_string()
                   ? Json::parse(outer["respData"].get<std::string>(), nullptr, false)
                   : Json();
    }
};

// The rows of a table of the store file, counted beside the circle's connection.
int64_t rowsIn(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // Stays -1 when opening, preparing or stepping fails, so a missing table cannot pass for an
    // expected count of 0.
    int64_t count = -1;
    // Read-only mode does not create a missing file, so counting cannot bring an empty store into
    // being.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            count = sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
    }
    // Closed even after a failed open, because SQLite usually hands back a handle then too.
    sqlite3_close(db);
    return count;
}

}  // namespace

// A post with topics, its comment and praise, and the author's list of them come back after a
// restart, each kept as a row of its own; no record holds the whole circle.
TEST(KeptCircle, PostTopicsCommentAndPraiseSurviveARestart) {
    TestFolder folder("kept-circle");
    const std::string path = (folder.path() / "peers.sqlite").string();
    std::string stateid;
    {
        CircleStart start(path);
        // The content is 招厨师 and the topics are 餐饮 and 北京 in percent-encoded UTF-8; the comma
        // parts the two topics.
        const Json posted = start.get("/tqjob/dynamic/publishstates?content=%E6%8B%9B%E5%8E%A8%E5%B8%88&topic=%E9%A4%90%E9%A5%AE,%E5%8C%97%E4%BA%AC", kAuthor);
        ASSERT_EQ(posted.value("resultcode", -1), 0) << posted;
        stateid = posted["result"].value("stateid", "");
        // Must stop the test here, as the id is pasted into the request paths and SQL below.
        ASSERT_FALSE(stateid.empty());
        ASSERT_EQ(start.get("/tqjob/addcomment/insertComment?stateid=" + stateid + "&content=%E8%BF%98%E6%8B%9B%E5%90%97", kReader)
                      .value("resultcode", -1), 0);
        ASSERT_EQ(start.get("/tqjob/addcomment/praiseoperation?stateid=" + stateid + "&ispraise=1", kReader)
                      .value("resultcode", -1), 0);
    }
    // The three made posts and the published one, counted after the first start has ended.
    EXPECT_EQ(rowsIn(path, "SELECT count(*) FROM circle_posts"), 4);
    EXPECT_EQ(rowsIn(path, "SELECT count(*) FROM circle_comments WHERE stateid = " + stateid), 1);
    EXPECT_EQ(rowsIn(path, "SELECT count(*) FROM circle_praises WHERE stateid = " + stateid), 1);
    EXPECT_EQ(rowsIn(path, "SELECT count(*) FROM records WHERE kind = 'circle'"), 0);

    CircleStart again(path);
    const Json detail = again.get("/tqjob/dynamic/getstatedetails?stateid=" + stateid, kReader)["result"];
    ASSERT_TRUE(detail.value("isexist", false)) << detail;
    ASSERT_TRUE(detail["topic"].is_array()) << detail;
    ASSERT_EQ(detail["topic"].size(), 2u) << detail;
    EXPECT_EQ(detail["topic"][0].value("topicname", ""), "餐饮");
    EXPECT_EQ(detail["topic"][1].value("topicname", ""), "北京");
    // The content comes back in Base64, unlike the topic names and the comment, which come back as
    // plain text.
    EXPECT_EQ(detail.value("content", ""), "5oub5Y6o5biI");  // Base64 of 招厨师
    ASSERT_EQ(detail["comment"].size(), 1u) << detail;
    EXPECT_EQ(detail["comment"][0].value("subcomment", ""), "还招吗");
    EXPECT_EQ(detail["comment"][0].value("subuid", ""), std::to_string(kReader));
    EXPECT_EQ(detail.value("pnum", ""), "1");
    EXPECT_EQ(detail.value("cnum", ""), "1");
    // Newest first, the new post leads the feed of 4.
    const Json feed = again.get("/tqjob/dynamic/getcirclelist?sortid=0&mode=1&size=20", kReader)["result"];
    ASSERT_EQ(feed["data"].size(), 4u) << feed;
    EXPECT_EQ(feed["data"][0].value("stateid", ""), stateid);
    // Asked as the reader, who has nothing unread; the author gets "1" just below, so the count
    // belongs to the user asking.
    EXPECT_EQ(feed.value("commentnum", ""), "0");
    // The author's list of what others did, oldest last, and the counts it clears.
    EXPECT_EQ(again.get("/tqjob/dynamic/getcircleentry", kAuthor)["result"].value("commentnum", ""), "1");
    // Reading this list empties it, so the reply is held for the checks and the second request
    // below must find nothing.
    const Json assess = again.get("/tqjob/addcomment/getmyassesslist", kAuthor)["result"];
    ASSERT_EQ(assess.size(), 2u) << assess;
    // The praise was made after the comment, so it comes first, with type "0".
    EXPECT_EQ(assess[0].value("type", ""), "0");
    EXPECT_EQ(assess[1].value("comment", ""), "还招吗");
    EXPECT_EQ(again.get("/tqjob/addcomment/getmyassesslist", kAuthor)["result"].size(), 0u);
    // A next post numbers on from the kept ones.
    const Json next = again.get("/tqjob/dynamic/publishstates?content=x", kAuthor)["result"];
    EXPECT_EQ(next.value("stateid", ""), std::to_string(std::stoll(stateid) + 1));
}

// A store an earlier version wrote, with the whole circle as one record, is read once into rows:
// its posts, topics, comments, praises, the author's list and the numbering go on as they were.
TEST(KeptCircle, MigratesTheOneRecordFormOnce) {
    TestFolder folder("kept-circle-migrated");
    const std::string path = (folder.path() / "peers.sqlite").string();
    // Post 900 is live and 901 deleted, with "nextId" one past both. The ordered JSON type keeps
    // the keys as written, which the dump() comparisons below rely on.
    const Json record = {
        {"nextId", 902},
        {"lastStamp", 1449000500000},
        {"posts",
         {{{"stateid", "900"}, {"author", kAuthor}, {"name", "老王"}, {"comyname", "老王面馆"}, {"comyphone", ""},
           {"comyadress", ""}, {"latitude", ""}, {"longitude", ""}, {"image", ""}, {"sortid", 1449000100000},
           {"content", "招面点师"}, {"pictures", {"circle/big/old_1.png"}}, {"topics", {"餐饮"}},
           {"praise", {{{"subname", "小李"}, {"subuid", "10000002"}, {"ts", 1449000200000}}}},
           {"comment", {{{"subuid", "10000002"}, {"subname", "小李"}, {"subcomment", "在哪里"}, {"replayuid", "0"},
                         {"replayname", ""}, {"comtime", 1449000300000}}}},
           {"callnum", 2}, {"deleted", false}},
          {{"stateid", "901"}, {"author", kAuthor}, {"name", "老王"}, {"comyname", "老王面馆"}, {"comyphone", ""},
           {"comyadress", ""}, {"latitude", ""}, {"longitude", ""}, {"image", ""}, {"sortid", 1449000400000},
           {"content", "删掉的"}, {"pictures", Json::array()}, {"topics", Json::array()}, {"praise", Json::array()},
           {"comment", Json::array()}, {"callnum", 0}, {"deleted", true}}}},
        {"assess",
         {{std::to_string(kAuthor),
           {{{"name", "小李"}, {"type", "1"}, {"comment", "在哪里"}, {"image", "circle/big/old_1.png"},
             {"stateid", "900"}, {"headimage", ""}, {"sortid", 1449000300000}}}}}},
        {"unread", {{std::to_string(kAuthor), {1, 0}}}},
        {"reports", {"10000002:900:3"}}};
    {
        auto opened = peer::PeerStore::open(path);
        ASSERT_TRUE(opened.store) << opened.message;
        ASSERT_TRUE(opened.store->write("circle", "all", record.dump()));
    }
    {
        CircleStart start(path);
        // Only post 900 counts: 901 is deleted, and the three made posts are not added to a store
        // that already holds a circle.
        EXPECT_EQ(start.circle.postCount(), 1u);
        EXPECT_EQ(start.circle.reports(), std::vector<std::string>{"10000002:900:3"});
        const Json feed = start.get("/tqjob/dynamic/getcirclelist?sortid=0&mode=1&size=20", kReader)["result"];
        ASSERT_EQ(feed["data"].size(), 1u) << feed;
        const Json& post = feed["data"][0];
        EXPECT_EQ(post.value("stateid", ""), "900");
        EXPECT_EQ(post["topic"][0].value("topicname", ""), "餐饮");
        EXPECT_EQ(post.value("pic", ""), "circle/big/old_1.png");
        EXPECT_EQ(post.value("callnum", 0), 2);
        // Comparing the dumps checks key order and value types as well as values, so a timestamp
        // turned into text would fail.
        EXPECT_EQ(post["praise"].dump(), record["posts"][0]["praise"].dump());
        EXPECT_EQ(post["comment"].dump(), record["posts"][0]["comment"].dump());
        // The default is true so that a reply without "isexist" fails the check.
        EXPECT_FALSE(start.get("/tqjob/dynamic/getstatedetails?stateid=901", kReader)["result"].value("isexist", true));
        EXPECT_EQ(start.get("/tqjob/dynamic/getcircleentry", kAuthor)["result"].value("commentnum", ""), "1");
        EXPECT_EQ(start.get("/tqjob/dynamic/publishstates?content=x", kAuthor)["result"].value("stateid", ""), "902");
    }
    EXPECT_EQ(rowsIn(path, "SELECT count(*) FROM records WHERE kind = 'circle'"), 0);
    // Posts 900, 901 and the new 902: a deleted post keeps its row, though postCount() leaves it
    // out.
    EXPECT_EQ(rowsIn(path, "SELECT count(*) FROM circle_posts"), 3);

    // The next start reads the rows, the migration done.
    CircleStart again(path);
    EXPECT_EQ(again.circle.postCount(), 2u);
    const Json assess = again.get("/tqjob/addcomment/getmyassesslist", kAuthor)["result"];
    ASSERT_EQ(assess.size(), 1u) << assess;
    // The reply has its own key order, with "sortid" second, where the old record had it last.
    EXPECT_EQ(assess[0].dump(), R"({"name":"小李","sortid":1449000300000,"type":"1","comment":"在哪里","image":"circle/big/old_1.png","stateid":"900","headimage":""})");
    // 903 shows that numbering follows the post added since the move; taking up the record's
    // "nextId" again would give 902.
    EXPECT_EQ(again.get("/tqjob/dynamic/publishstates?content=y", kAuthor)["result"].value("stateid", ""), "903");
}

// A change the store refuses (a praise, a comment) is not made, and the request says so rather
// than succeeding.
TEST(KeptCircle, AChangeTheStoreRefusesIsNotMadeAndFails) {
    TestFolder folder("kept-circle-refused");
    const std::string path = (folder.path() / "peers.sqlite").string();
    CircleStart start(path);
    const std::string newest = "502";  // of the three made, oldest first from 500
    // Runs one statement on a connection of its own while the circle is running, both to set a
    // trigger and to drop it. An ASSERT in here leaves only the lambda, not the test.
    const auto refuse = [&path](const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    // RAISE(ABORT) makes each insert into this one table fail, while reads and the other tables go
    // on working.
    refuse("CREATE TRIGGER refused BEFORE INSERT ON circle_praises BEGIN SELECT RAISE(ABORT, 'full'); END");
    const Json refused = start.get("/tqjob/addcomment/praiseoperation?stateid=" + newest + "&ispraise=1", kReader);
    EXPECT_EQ(refused.value("resultcode", -1), 1) << refused;
    EXPECT_EQ(refused.value("resultmsg", ""), "保存失败，请稍后再试");
    // Asked of the same running circle, so it shows that the refused praise did not stay in what
    // the circle serves.
    const Json detail = start.get("/tqjob/dynamic/getstatedetails?stateid=" + newest, kReader)["result"];
    EXPECT_EQ(detail.value("pnum", ""), "0") << detail;

    refuse("DROP TRIGGER refused");
    // The count is 1, not 2, so the refused try left nothing behind.
    EXPECT_EQ(start.get("/tqjob/addcomment/praiseoperation?stateid=" + newest + "&ispraise=1", kReader)["result"].value("count", 0), 1);

    // A comment the store refuses: the app is told it failed, and the post shows none, so the
    // app never shows it saved until the post is opened again.
    refuse("CREATE TRIGGER refused BEFORE INSERT ON circle_comments BEGIN SELECT RAISE(ABORT, 'full'); END");
    // Kept in a variable so that the very same request, with the content 你好, can be sent again
    // once the trigger is gone.
    const std::string comment = "/tqjob/addcomment/insertComment?stateid=" + newest + "&replyuid=0&content=%E4%BD%A0%E5%A5%BD";
    const Json refusedComment = start.get(comment, kReader);
    EXPECT_EQ(refusedComment.value("resultcode", -1), 1) << refusedComment;
    EXPECT_EQ(refusedComment.value("resultmsg", ""), "保存失败，请稍后再试");
    const Json uncommented = start.get("/tqjob/dynamic/getstatedetails?stateid=" + newest, kReader)["result"];
    EXPECT_EQ(uncommented.value("cnum", ""), "0") << uncommented;
    // dump() leaves UTF-8 unescaped by default, so a search for the plain characters would find
    // the comment anywhere in the reply.
    EXPECT_EQ(uncommented.dump().find("你好"), std::string::npos) << uncommented;

    refuse("DROP TRIGGER refused");
    EXPECT_EQ(start.get(comment, kReader).value("resultcode", -1), 0);
    EXPECT_EQ(start.get("/tqjob/dynamic/getstatedetails?stateid=" + newest, kReader)["result"].value("cnum", ""), "1");
}
