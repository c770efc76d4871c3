/*
 * Restart tests for the peers' stored data: each drives the services against a SQLite file in a
 * test folder, lets them go out of scope, then builds new ones on the same file and checks what
 * they answer. RowsStart bundles the publishing, position, fast-hire and download services behind
 * one HTTP peer and turns replies into short strings that a test can compare whole. Beside the
 * requests, the tests read or change the file directly through storeFileNumber and runOnStoreFile,
 * to count rows, insert them or add triggers that refuse writes. The migration tests first write
 * the old per-account records, and the last two tests wire their services by hand.
 */
#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/CouponService.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/publishing/FastHireService.h"
#include "peers/http/publishing/PositionListService.h"
#include "peers/http/publishing/PublishService.h"
#include "peers/http/resumes/PositionResumeService.h"
#include "peers/http/resumes/ResumeDownloadService.h"
#include "peers/http/resumes/SeekerListService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"
#include "tests/peer_http/StoreFileQueries.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

// The SQL texts, record keys and form bodies below repeat 10000001 as a literal, so a change of
// kRowsUser must be made in those too.
constexpr uint64_t kRowsUser = 10000001, kRowsOther = 10000002;

// One start of the vacancies, the positions, the downloads and fast hiring, wired as the app
// wires them, on one peer over a real socket, kept in the store at `path`.
struct RowsStart {
    // Members are destroyed in reverse order, so the client and the HTTP peer go before the
    // services whose handlers the peer calls. publish must stand before fastHire, which is
    // constructed from it.
    peer::PublishService publish;
    peer::PositionListService positions;
    peer::FastHireService fastHire{publish};
    peer::ResumeDownloadService downloads{downloadOptions()};
    peer::HttpPeer http;
    std::unique_ptr<httplib::Client> client;

    // The order is hooks, store, routes, then start, so that no request can arrive before the
    // services have their kept rows.
    explicit RowsStart(const std::string& path) {
        // This runs in every start, before keepIn. The first test uses 2 of the 3 orders and still
        // expects 1 after its restart, so the kept count has to win over the one set here.
        publish.setOrders(kRowsUser, 3);
        // The hook returns the position's changes instead of writing them, which lets publish
        // store them with the vacancy: the refusal test expects neither to be kept when the
        // position's row is refused. The lambda holds this, so a RowsStart must stay where it was
        // built.
        publish.setOnPublished([this](uint64_t user, const peer::PublishService::Vacancy& v) {
            return positions.publishedChanges(user, v.jobid, v.jobtitle, v.sal, Json::object());
        });
        publish.setOnModified([this](uint64_t user, const peer::PublishService::Vacancy& v) {
            return positions.modifiedChanges(user, v.jobid, v.jobtitle, v.sal, Json::object());
        });
        const auto store = peer::PeerStore::open(path).store;
        publish.keepIn(store);
        positions.keepIn(store);
        fastHire.keepIn(store);
        downloads.keepIn(store);
        peer::HostPeers hosts;
        // One peer stands in for five hosts, so every path is reached through the single port the
        // client is given.
        for (const char* key : {"recruit_publish", "web_api", "fast_hire", "fast_hire_web", "resume_site"}) hosts.add(key, http);
        publish.install(hosts);
        fastHire.install(hosts);
        downloads.install(hosts);
        positions.install(http);
        // Without a port the client stays null, and get and post then answer the text "no peer",
        // which fails the test's comparison instead of crashing on a null client.
        if (http.start() <= 0) return;
        client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
        client->set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    }
    // Static because it is called while the members are still being initialised, and because the
    // downloaded-list test uses it without a RowsStart. The keyWord must equal the "word" that the
    // tests append to the user id before hashing.
    static peer::ResumeDownloadService::Options downloadOptions() {
        peer::ResumeDownloadService::Options options;
        options.keyWord = "word";
        options.recordOf = [](const std::string& rid) { return Json{{"name", "李晓梅"}, {"applyposition", "服务员"}, {"rid", rid}}; };
        return options;
    }
    static httplib::Headers ticket(uint64_t user) {
        return {{"Cookie", "PPU=\"UID=" + std::to_string(user) + "&TK=t\""}};
    }
    // A reply's JSON, the "respData" text read when it has one; its status when it is not 200.
    Json reply(const httplib::Result& got) const {
        if (!got) return Json("no reply");
        // A status comes back as a bare JSON number, which is what lets a test compare a refused
        // request with Json(500). Calling value() on such a number throws, so a test that expected
        // an object fails there.
        if (got->status != 200) return Json(got->status);
        // With exceptions off, a body that is not JSON gives a discarded value, which is no object
        // and so falls through to the return below.
        Json outer = Json::parse(got->body, nullptr, false);
        if (outer.is_object() && outer.contains("respData") && outer["respData"].is_string())
            return Json::parse(outer["respData"].get<std::string>(), nullptr, false);
        return outer;
    }
    Json get(const std::string& path, uint64_t user = kRowsUser) {
        return client ? reply(client->Get(path, ticket(user))) : Json("no peer");
    }
    Json post(const std::string& path, const std::string& form, uint64_t user = kRowsUser) {
        return client ? reply(client->Post(path, ticket(user), form, "application/x-www-form-urlencoded")) : Json("no peer");
    }
    Json download(const std::string& rid) {
        // The key is the MD5 of the user id followed by the key word, here of "10000001word". Both
        // the ticket and the key name kRowsUser, so this helper downloads for that account only.
        return post("/doduzor/downloadresumewithcheck", "rid=" + rid + "&key=" + peer::md5Hex(std::to_string(kRowsUser) + "word"));
    }
    // "id:title:state" of a page of the user's positions.
    std::string positionPage(const std::string& query) {
        const Json page = get(std::string(peer::PositionListService::kListPath) + "?" + query);
        // An unexpected reply is returned as its raw JSON, so the failed comparison prints what
        // the peer said. An empty page gives an empty string, and each position listed leaves a
        // trailing space that the expected texts include.
        if (!page.is_object() || !page["result"].is_array()) return page.dump();
        std::string out;
        for (const auto& p : page["result"])
            out += p.value("jobid", "?") + ":" + p.value("jobtitle", "?") + ":" + p.value("jobStateStr", "?") + " ";
        return out;
    }
    // "title:left" of the user's fast-hire positions.
    std::string fastJobs() {
        const Json list = get(peer::FastHireService::kJobListPath);
        if (!list.is_object() || !list["result"].is_object()) return list.dump();
        std::string out;
        // leftnum is read as text: with a string default, value() throws if the field holds a
        // number.
        for (const auto& job : list["result"]["jobs"]) out += job.value("jobtitle", "?") + ":" + job.value("leftnum", "?") + " ";
        return out;
    }
    // "id:title" of the user's vacancies, and the fast-hire orders left.
    std::string vacancies() {
        const Json can = get(peer::PublishService::kCanPublishPath);
        if (!can.is_object() || !can["result"].is_object()) return can.dump();
        std::string out;
        for (const auto& v : can["result"]["jobdatas"]) out += v.value("jobid", "?") + ":" + v.value("jobtitle", "?") + " ";
        // The default is a Json, so the field may be of any type and is printed as it stands: a
        // number gives "orders 3", a text would show its quotes, and a missing field gives "orders
        // -1".
        return out + "orders " + can["result"].value("ordernumber", Json(-1)).dump();
    }
};

// Counts records still in the old layout. Zero is expected after a start on a new file, and one
// after the migration, where the wrongly shaped vacancy stays.
constexpr const char* kListRecordKinds =
    "SELECT count(*) FROM records WHERE kind IN ('positions', 'vacancy', 'vacancies', 'resume downloads', "
    "'fast-hire publications')";

}  // namespace

// A publication, its modification, a closed position, a fast-hire publication and a download come
// back after a restart, each a row of its own (no record holds an account's list), and the
// positions are read a page at a time.
TEST(KeptRows, WhatWasKeptSurvivesARestart) {
    TestFolder folder("kept-rows");
    const std::string path = (folder.path() / "peers.sqlite").string();
    std::string jobid;
    {
        // The block ends this start before the file is examined and opened again, so whatever the
        // second start knows can only have come from the file.
        RowsStart start(path);
        const Json published = start.post(peer::PublishService::kPublishPath,
                                          "title=%E5%8E%A8%E5%B8%88&jobtypeid=2202&salaryid=5&salarystring=5000-8000%E5%85%83");
        ASSERT_EQ(published.value("resultcode", -1), 0) << published;
        jobid = published["result"].value("Jobid", "");
        ASSERT_EQ(start.post(peer::PublishService::kModifyPath, "infoid=" + jobid + "&title=%E5%A4%A7%E5%8E%A8")
                      .value("resultcode", -1), 0);
        // Closing changes the state of a position the account already has and keeps its row, so
        // the count below is 7 + 1 = 8 with the closed one included.
        ASSERT_EQ(start.post(peer::PositionListService::kClosePath, "infoid=30001").value("resultcode", -1), 0);
        // Spends 2 of the 3 orders: after the restart the vacancy is expected with 2 left in the
        // fast-hire list, and the account with 3 - 2 = 1 order.
        ASSERT_EQ(start.get(std::string(peer::FastHireService::kPublishPath) + "?jobid=" + jobid + "&ordernumber=2")
                      .value("resultcode", -1), 0);
        ASSERT_EQ(start.download("8101").value("resultcode", -1), 0);
    }
    EXPECT_EQ(storeFileNumber(path, kListRecordKinds), 0);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM vacancies"), 1);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM positions WHERE uid = 10000001"), 8) << "the seven it started with and one";
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM fast_hire_publications"), 1);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM resume_downloads"), 1);

    RowsStart again(path);
    EXPECT_EQ(again.vacancies(), jobid + ":大厨 orders 1");
    // Pages count from 1 and the new vacancy comes ahead of the starting positions. With ps=3,
    // page 1 holds rows 1 to 3 and page 2 rows 4 to 6 of the eight.
    EXPECT_EQ(again.positionPage("p=1&ps=3"), jobid + ":大厨:招聘中 30001:服务员:已关闭 30002:收银员:招聘中 ");
    EXPECT_EQ(again.positionPage("p=2&ps=3"), "30003:厨师:审核中 30004:前台接待:已关闭 30005:销售代表:已关闭 ");
    // 30002 is also open but is missing from this result and the next, so jobtype and jobclass
    // each narrow further than jobstate alone. The published vacancy passes jobclass=1 but not
    // jobtype=0.
    EXPECT_EQ(again.positionPage("p=1&ps=20&jobstate=1&jobtype=0"), "30007:传单派发:招聘中 ");
    EXPECT_EQ(again.positionPage("p=1&ps=20&jobstate=1&jobclass=1"), jobid + ":大厨:招聘中 30007:传单派发:招聘中 ");
    EXPECT_EQ(again.positionPage("p=1&ps=2"), jobid + ":大厨:招聘中 30001:服务员:已关闭 ");
    EXPECT_EQ(again.fastJobs(), "快招服务员:8 快招收银员:0 大厨:2 ");
    // An account with no downloads has 3 left, as the refusal test shows, so one download leaves
    // 2.
    EXPECT_EQ(again.downloads.downloadsLeft(kRowsUser), 2);
    // 8101 was downloaded before the restart, and confirming it again must answer -98. The default
    // of 0 differs from that, so a reply without a code fails too.
    EXPECT_EQ(again.post("/doduzor/forwarding/downloadconfirm1",
                         "rid=8101&key=" + peer::md5Hex(std::to_string(kRowsUser) + "word")).value("resultcode", 0), -98);
    const auto shown = again.downloads.downloadedResumes(kRowsUser);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].value("name", ""), "李晓梅");
    // Another account's lists are its own.
    EXPECT_EQ(again.positionPage("p=1&ps=1"), jobid + ":大厨:招聘中 ");
    EXPECT_EQ(again.get(std::string(peer::PositionListService::kListPath) + "?p=1&ps=1", kRowsOther)["result"][0].value("jobid", ""),
              "30001");
    // Ids go on after the highest kept.
    const Json next = again.post(peer::PublishService::kPublishPath, "title=%E5%BA%97%E9%95%BF");
    EXPECT_EQ(next["result"].value("Jobid", ""), std::to_string(std::stoll(jobid) + 1));
}

// What an earlier version kept as one record per account (a user's positions, vacancies, downloads
// and fast-hire publications) moves into rows at the first start, the records deleted (a record of
// the wrong shape is left); the next start finds the rows alone and moves nothing again.
TEST(KeptRows, MigratesTheOneRecordListsOnce) {
    TestFolder folder("kept-rows-migrated");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        const auto store = peer::PeerStore::open(path).store;
        ASSERT_TRUE(store);
        store->write("positions", "10000001",
                     R"([{"jobid":"40002","jobtitle":"新职位","jobstate":1,"jobStateStr":"招聘中"},{"jobid":"40001","jobtitle":"旧职位","jobstate":0,"jobStateStr":"已关闭"}])");
        // Old vacancies come in two layouts: one record per vacancy, keyed by its id with the uid
        // inside, and below it a list per account, keyed by the uid. Both must end up in the same
        // list.
        store->write("vacancy", "60000005", R"({"uid":10000001,"jobid":"60000005","jobtitle":"旧店长"})");
        // Of the wrong shape (its id not its key's): passed over and left.
        store->write("vacancy", "60000009", R"({"uid":10000001,"jobid":"60000008","jobtitle":"错"})");
        store->write("vacancies", "10000001", R"([{"jobid":"60000003","jobtitle":"旧厨师"}])");
        // The rid 8102 is among the downloaded but has no entry in rows. It must still become a
        // row and count as downloaded, while the list of resumes shows only 8101.
        store->write("resume downloads", "10000001",
                     R"({"bought":2,"used":2,"downloaded":["8101","8102"],"rows":[{"resumeid":8101,"name":"李晓梅"}]})");
        store->write("fast-hire publications", "10000001", R"([{"jobid":"60000005","jobtitle":"旧店长","ordernumber":2}])");
    }
    // The first pass migrates and the second opens the result. Both make the same checks, so a
    // second move that doubled rows or used up counts would show in pass 2.
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        RowsStart rows(path);
        // The account has kept positions, so the seven starting ones are not added: two are
        // listed, and the table holds two rows.
        EXPECT_EQ(rows.positionPage("p=1&ps=20"), "40002:新职位:招聘中 40001:旧职位:已关闭 ");
        EXPECT_EQ(rows.vacancies(), "60000003:旧厨师 60000005:旧店长 orders 3");
        // The old record bought 2 and used 2, so the usual 3 remain: 3 + 2 - 2 = 3.
        EXPECT_EQ(rows.downloads.downloadsLeft(kRowsUser), 3);
        EXPECT_EQ(rows.downloads.downloadedResumes(kRowsUser).size(), 1u);
        EXPECT_EQ(rows.post("/doduzor/forwarding/downloadconfirm1",
                            "rid=8102&key=" + peer::md5Hex(std::to_string(kRowsUser) + "word")).value("resultcode", 0), -98);
        EXPECT_EQ(rows.fastJobs(), "快招服务员:8 快招收银员:0 旧店长:2 ");
        EXPECT_EQ(storeFileNumber(path, kListRecordKinds), 1) << "only the record of the wrong shape is left";
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM positions"), 2);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM resume_downloads"), 2);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM fast_hire_publications"), 1);
    }
    // Ids go on after the highest moved.
    RowsStart last(path);
    // The highest id moved is 60000005, which makes the next 60000006. The record left behind
    // under 60000009 does not push the numbering up.
    EXPECT_EQ(last.post(peer::PublishService::kPublishPath, "title=%E5%BA%97%E9%95%BF")["result"].value("Jobid", ""),
              "60000006");
}

// A user's coupons and promotion posts an earlier version kept as one record each move into rows
// at the first start, with each post's parts; the next start moves nothing again.
TEST(KeptRows, MigratesTheCouponAndPromotionRecordsOnce) {
    TestFolder folder("kept-rows-promotion");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        const auto store = peer::PeerStore::open(path).store;
        ASSERT_TRUE(store);
        store->write("coupons", "10000001",
                     R"([{"couponCode":"NEW2000","couponId":7101,"parValue":2000,"balance":2000,"limit":"新","overdueTime":1,"used":false},)"
                     R"({"couponCode":"QV500A","couponId":7001,"parValue":500,"balance":500,"limit":"置顶","overdueTime":1,"used":true}])");
        store->write("promotion posts", "10000001",
                     R"({"30002":{"title":"收银员","bizstate":{"istop":1},"parts":{"top":{"end":5}}},)"
                     R"("30003":{"title":"厨师","bizstate":{"isadvt":1},"parts":{}}})");
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        const auto store = peer::PeerStore::open(path).store;
        peer::CouponService coupons;
        coupons.keepIn(store);
        std::string codes;
        for (const auto& c : coupons.coupons(kRowsUser)) codes += c.couponCode + (c.used ? "(used) " : " ");
        EXPECT_EQ(codes, "NEW2000 QV500A(used) ");
        peer::BusinessPosts posts;
        // Set before keepIn on purpose, so that the post exists only in memory when the kept ones
        // are read.
        posts.setState(kRowsUser, "30001", R"({"istop":0})", "服务员");
        posts.keepIn(store);
        std::string kept;
        for (const auto& p : posts.posts(kRowsUser)) kept += p.infoId + ":" + p.title + ":" + p.bizstateJson + " ";
        EXPECT_EQ(kept, R"(30002:收银员:{"istop":1} 30003:厨师:{"isadvt":1} )") << "the set post gives way to those kept";
        // parts takes no user and gathers the named part across posts. 30003 was kept with empty
        // parts, so 30002 gives the only entry.
        const auto tops = posts.parts("top");
        ASSERT_EQ(tops.size(), 1u);
        EXPECT_EQ(tops[0].infoId + " " + tops[0].json, R"(30002 {"end":5})");
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM records WHERE kind IN ('coupons', 'promotion posts')"), 0);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM coupons"), 2);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM promotion_posts"), 2);
    }
}

// A change the store refuses is not made and its request is answered as a failure: the next
// start has no such vacancy, position or download.
TEST(KeptRows, AChangeTheStoreRefusesIsNotMadeAndFails) {
    TestFolder folder("kept-rows-refused");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        RowsStart start(path);
        // The triggers go in after the start because SQLite needs a table to exist before a
        // trigger can be put on it. RAISE(ABORT) makes the write fail as a real storage error
        // would.
        runOnStoreFile(path, "CREATE TRIGGER refused_vacancy BEFORE INSERT ON vacancies BEGIN SELECT RAISE(ABORT, 'full'); END");
        runOnStoreFile(path, "CREATE TRIGGER refused_download BEFORE INSERT ON resume_downloads BEGIN SELECT RAISE(ABORT, 'full'); END");
        // Closing a position is an UPDATE and listing a new one an INSERT, so each needs its own
        // trigger; the one for INSERT follows below.
        runOnStoreFile(path, "CREATE TRIGGER refused_position BEFORE UPDATE ON positions BEGIN SELECT RAISE(ABORT, 'full'); END");
        EXPECT_EQ(start.post(peer::PublishService::kPublishPath, "title=%E5%8E%A8%E5%B8%88"), Json(500));
        // The position's row refused alone: the vacancy is not kept without it.
        runOnStoreFile(path, "DROP TRIGGER refused_vacancy");
        runOnStoreFile(path, "CREATE TRIGGER refused_listing BEFORE INSERT ON positions BEGIN SELECT RAISE(ABORT, 'full'); END");
        EXPECT_EQ(start.post(peer::PublishService::kPublishPath, "title=%E5%8E%A8%E5%B8%88"), Json(500));
        // Asked of the same running start: the refused publications must leave no trace in what it
        // answers, not only in the file.
        EXPECT_EQ(start.vacancies(), "orders 3");
        EXPECT_EQ(start.download("8101"), Json(500));
        EXPECT_EQ(start.post(peer::PositionListService::kClosePath, "infoid=30001"), Json(500));
        EXPECT_EQ(start.downloads.downloadsLeft(kRowsUser), 3);
    }
    // Triggers belong to the file's schema, so the three not dropped are still in force in this
    // start.
    RowsStart again(path);
    EXPECT_EQ(again.vacancies(), "orders 3");
    EXPECT_EQ(again.positionPage("p=1&ps=1"), "30001:服务员:招聘中 ");
    EXPECT_EQ(again.downloads.downloadsLeft(kRowsUser), 3);
    EXPECT_TRUE(again.downloads.downloadedResumes(kRowsUser).empty());
}

// The list of downloaded resumes reads the page asked of the account's downloads in the file,
// newest first, narrowed as asked by age (a whole number in the range), education and experience;
// the downloads are in no group.
TEST(KeptRows, TheDownloadedListReadsThePageAskedOfTheKeptDownloads) {
    TestFolder folder("kept-rows-downloaded");
    const std::string path = (folder.path() / "peers.sqlite").string();
    peer::ResumeDownloadService downloads{RowsStart::downloadOptions()};
    downloads.keepIn(peer::PeerStore::open(path).store);
    struct Kept {
        uint64_t user;
        const char* name;
        // A Json and not an int, so that a row can hold its age as text, as 丙 does with "24".
        Json age;
        const char* educational;
        const char* experience;
    };
    // Inserted oldest first with rids 9001 to 9007, so the expected pages run backwards from 己. 庚
    // belongs to the other account and must appear in none of them.
    const Kept kept[] = {{kRowsUser, "甲", 22, "高中", "1-3年"},     {kRowsUser, "乙", 28, "本科", "3-5年"},
                         {kRowsUser, "丙", "24", "高中", "1-3年"},   {kRowsOther, "庚", 22, "高中", "1-3年"},
                         {kRowsUser, "丁", 24, "高中", "1年以下"},   {kRowsUser, "戊", 45, "大专", "10年以上"},
                         {kRowsUser, "己", 23, "高中", "1-3年"}};
    int rid = 9000;
    for (const auto& k : kept) {
        const Json shown{{"id", ++rid}, {"name", k.name}, {"age", k.age}, {"educational", k.educational},
                         {"experience", k.experience}, {"type", 1}};
        // Rows are written straight into the table, which must already exist, hence the keepIn
        // above. The JSON sits between single quotes in the SQL, so a sample containing one would
        // break the statement.
        runOnStoreFile(path, ("INSERT INTO resume_downloads(uid, rid, shown) VALUES(" + std::to_string(k.user) + ", '" +
                              std::to_string(rid) + "', '" + shown.dump() + "')").c_str());
    }
    peer::SeekerListService lists;
    // The list service gets its downloads only through this callback, with the narrowing and the
    // slice passed on, so the selection is made by the download service. downloads is captured by
    // reference and is declared first, so it outlives lists.
    lists.setDownloaded([&downloads](uint64_t user, const peer::ResumeDownloadService::Narrowing& narrowing,
                                     int64_t first, int64_t count) {
        return downloads.downloadedResumes(user, narrowing, first, count);
    });
    peer::PositionResumeService positions;
    peer::HttpPeer http;
    positions.install(http);
    lists.install(http, positions);
    ASSERT_GT(http.start(), 0);
    httplib::Client client("127.0.0.1", http.port());
    client.set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    const auto names = [&](const std::string& query) {
        const auto got = client.Get(std::string(peer::SeekerListService::kResumeListPath) + "?type=1&pid=0&" + query,
                                    RowsStart::ticket(kRowsUser));
        if (!got) return std::string("no reply");
        const Json outer = Json::parse(got->body, nullptr, false);
        const Json inner = Json::parse(outer.value("respData", ""), nullptr, false);
        if (!inner.is_object() || !inner["result"].is_array()) return got->body;
        std::string out;
        for (const auto& row : inner["result"]) out += row.value("name", "?") + " ";
        return out;
    };
    // Paging applies after narrowing: age=1 leaves 己, 丁 and 甲, so its second page of two holds 甲
    // alone. 丙 is absent there because its 24 is a text. Zeros and gid=-1 narrow nothing, while a
    // code outside the known ones, such as age=9, matches no row instead of being ignored. Six
    // rows make three pages of two, so p=4 is empty.
    const std::pair<const char*, const char*> pages[] = {
        {"p=1&ps=30", "己 戊 丁 丙 乙 甲 "},
        {"p=1&ps=2", "己 戊 "},
        {"p=2&ps=2", "丁 丙 "},
        {"p=4&ps=2", ""},
        {"age=1", "己 丁 甲 "},
        {"age=1&p=2&ps=2", "甲 "},
        {"age=4", "戊 "},
        {"edu=2", "己 丁 丙 甲 "},
        {"exper=2&edu=2", "己 丙 甲 "},
        {"exper=2&edu=2&age=1", "己 甲 "},
        {"exper=5", "戊 "},
        {"age=0&edu=0&exper=0&gid=-1&ps=3", "己 戊 丁 "},
        {"age=9", ""},
        {"edu=9", ""},
        {"exper=6", ""},
        {"gid=1", ""},
    };
    for (const auto& [query, expected] : pages) EXPECT_EQ(names(query), expected) << query;
}

// A WeChat payment an earlier start issued and left unpaid is found by what WeChat names it when
// its word comes in the next start (the payments are read as they are asked for): paid, its
// seller told once, and a second word changes nothing.
TEST(KeptRows, AWeChatPaymentOfAnEarlierStartIsPaidByItsWord) {
    TestFolder folder("kept-rows-wechat");
    const std::string path = (folder.path() / "peers.sqlite").string();
    std::string told;
    // Each call makes a new centre with the same settings on the same file, which is how the test
    // plays two starts. They share told, so it records notices from either.
    const auto centre = [&told, &path] {
        peer::PayCentreService::Options options;
        options.key = std::string(48, '7');
        options.iv = "12345678";
        options.weChatAppId = "wx1234567890abcdef";
        options.onPaid = [&told](uint64_t, const std::string& orderId, int64_t) { told += orderId + " "; };
        auto made = std::make_unique<peer::PayCentreService>(options);
        made->keepIn(peer::PeerStore::open(path).store);
        return made;
    };
    const auto escaped = [](const std::string& text) {
        std::string out;
        // The unsigned char keeps isalnum defined for bytes above 127 and the hex at two digits,
        // so "%", the digits and the terminator fit in the four chars. Unescaped, a "+" in the
        // enciphered text would be read from the form as a space.
        for (unsigned char c : text) {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            out += std::isalnum(c) ? std::string(1, static_cast<char>(c)) : std::string(hex);
        }
        return out;
    };
    std::string prepay;
    {
        auto first = centre();
        peer::HttpPeer http;
        first->install(http);
        ASSERT_GT(http.start(), 0);
        httplib::Client client("127.0.0.1", http.port());
        // Two, so the one paid is not the highest, which a start reads for its number.
        for (const char* order : {"o1", "o2"}) {
            auto got = client.Post(peer::PayCentreService::kCreatePay, RowsStart::ticket(kRowsUser),
                                   "platfrom=app&buyAccountId=10000001&channelId=117&accountpay=2&starttime=1&endtime=2"
                                   "&merId=1&sign=s&orderId=" + std::string(order) +
                                       "&orderMoney=30&validPayTime=1&productName=n&productDesc=d&notifyUrl=u"
                                       "&extensionInfo=e&payfrom=1&appid=" + escaped(first->encipher("wx1234567890abcdef")),
                                   "application/x-www-form-urlencoded");
            ASSERT_TRUE(got && got->status == 200);
            const Json reply = Json::parse(first->decipher(got->body).value_or(""), nullptr, false);
            ASSERT_TRUE(reply.is_object() && reply.contains("appinfo")) << got->body;
            // Keeps the id of the first order only, so the payment confirmed later is o1 while o2
            // stays unpaid.
            if (prepay.empty()) prepay = reply["appinfo"].value("prepayid", "");
        }
        ASSERT_EQ(prepay.rfind("wx", 0), 0u);
    }
    // The first centre is gone by now, so the payment can be found only through the file. No HTTP
    // peer is needed, as the word is given by a direct call.
    auto next = centre();
    EXPECT_TRUE(next->channelPaid(prepay));
    // The repeated word is still answered true, but told holds "o1 " only once, so the seller's
    // notice is tied to the first change to paid and not to each word.
    EXPECT_TRUE(next->channelPaid(prepay));
    EXPECT_EQ(told, "o1 ");
    EXPECT_FALSE(next->channelPaid("wx0000000000000000000000"));
}
