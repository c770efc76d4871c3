#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/messages/RecruitService.h"
#include "peers/http/payment/AdvertService.h"
#include "peers/http/payment/BusinessPosts.h"
#include "peers/http/payment/TopPlacementService.h"
#include "peers/http/publishing/InterviewCandidateService.h"
#include "peers/http/publishing/OptimizeService.h"
#include "peers/http/publishing/PostingReplies.h"
#include "peers/http/resumes/PhoneLookService.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"
#include "tests/peer_http/StoreFileQueries.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using Json = nlohmann::ordered_json;

constexpr uint64_t kServiceUser = 10000001;

int64_t runClockMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// One start of the interview candidates, the hub's messages, the phone looks, the my-posts calls,
// the optimisation and paid promotion, wired as the app wires them, on one peer over a real
// socket, kept in the store at `path`, on a clock the test moves.
struct ServiceStart {
    int64_t nowMs;
    std::shared_ptr<peer::BusinessPosts> posts = std::make_shared<peer::BusinessPosts>();
    peer::TopPlacementService top;
    peer::AdvertService adverts;
    peer::InterviewCandidateService candidates;
    peer::RecruitService hub;
    peer::PhoneLookService looks;
    peer::OptimizeService optimize;
    peer::HttpPeer http;
    std::unique_ptr<httplib::Client> client;

    ServiceStart(const std::string& path, int64_t now) : nowMs(now) {
        const auto clock = [this] { return nowMs; };
        top.setClock(clock);
        hub.setClock(clock);
        looks.setClock(clock);
        top.setBusinessPosts(posts);
        adverts.setBusinessPosts(posts);
        const auto store = peer::PeerStore::open(path).store;
        posts->keepIn(store);
        top.keepIn(store);
        adverts.readKept();
        candidates.keepIn(store);
        hub.keepIn(store);
        looks.keepIn(store);
        optimize.keepIn(store);
        peer::HostPeers hosts;
        for (const char* key : {"web_api", "fast_hire", "recruit_publish"}) hosts.add(key, http);
        candidates.install(hosts);
        hub.install(hosts);
        looks.install(http);
        peer::installPostingReplies(http, store);
        optimize.install(http);
        top.install(http);
        adverts.install(http);
        if (http.start() <= 0) return;
        client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
        client->set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    }
    static httplib::Headers ticket() { return {{"Cookie", "PPU=\"UID=" + std::to_string(kServiceUser) + "&TK=t\""}}; }
    // A reply's JSON, its "respData" (read when it is a text) when it has one; its status when not 200.
    static Json reply(const httplib::Result& got) {
        if (!got) return Json("no reply");
        if (got->status != 200) return Json(got->status);
        Json outer = Json::parse(got->body, nullptr, false);
        if (!outer.is_object() || !outer.contains("respData")) return outer;
        if (outer["respData"].is_string()) return Json::parse(outer["respData"].get<std::string>(), nullptr, false);
        return outer;
    }
    Json get(const std::string& path) { return client ? reply(client->Get(path, ticket())) : Json("no peer"); }
    Json post(const std::string& path, const std::string& form) {
        return client ? reply(client->Post(path, ticket(), form, "application/x-www-form-urlencoded")) : Json("no peer");
    }

    // "did:state:looked" of a page of the candidates, with the chances left and the interviews booked.
    std::string candidatePage(const std::string& query) {
        const Json got = get(std::string(peer::InterviewCandidateService::kListPath) + "?" + query);
        if (!got.is_object() || !got["result"].is_object()) return got.dump();
        std::string out;
        for (const auto& row : got["result"]["resdata"])
            out += row["did"].dump() + ":" + row.value("isinvite", Json()).dump() + ":" + row.value("isread", Json()).dump() + " ";
        return out + "left " + got["result"]["leftnum"].dump() + " booked " + got["result"]["datenum"].dump();
    }
    // The sortids of the resume messages and the team message ids.
    std::string hubMessages() {
        const Json resumes = get("/doduzor/forwarding/messageresumelist"), team = get("/doduzor/getmsgflow");
        if (!resumes.is_object() || !team.is_object()) return resumes.dump() + team.dump();
        std::string out;
        for (const auto& r : resumes["respData"]) out += r.value("sortid", Json()).dump() + " ";
        out += "team";
        for (const auto& m : team["respData"]) out += " " + m.value("msgId", Json()).dump();
        return out;
    }
    // The sortids of the first page of phone looks.
    std::string phoneLooks() {
        const Json got = get(std::string(peer::PhoneLookService::kPath) + "?p=1");
        if (!got.is_object() || !got["result"].is_array()) return got.dump();
        std::string out;
        for (const auto& look : got["result"]) out += look.value("sortid", Json()).dump() + " ";
        return out;
    }
    std::string myPosts() {
        const Json got = get("/comm/getpostlist?pageNum=1&pageSize=10");
        if (!got.is_object() || !got["respData"].is_array()) return got.dump();
        std::string out;
        for (const auto& p : got["respData"]) out += p["postId"].dump() + " ";
        return out;
    }
    // The ids of a kind of optimisation's list.
    std::string optimizable(const std::string& type) {
        const Json got = get(std::string(peer::OptimizeService::kItemsPath) + "?type=" + type);
        if (!got.is_object() || !got["result"].is_array()) return got.dump();
        std::string out;
        for (const auto& item : got["result"]) out += item["id"].dump() + " ";
        return out;
    }
    std::string topInfo(const std::string& infoId, int state) {
        const Json got =
            get(std::string(peer::TopPlacementService::kInfoPath) + "?infoid=" + infoId + "&stateId=" + std::to_string(state));
        if (!got.is_object()) return got.dump();
        if (got.value("respCode", -9) != 0) return got.value("errMsg", "?");
        if (state == -1) return "free 2h left " + got["respData"]["freeTop"][0]["num"].dump();
        return "from " + got["respData"]["startTime"].dump() + " to " + got["respData"]["endTime"].dump();
    }
    std::string campaign(const std::string& infoId) {
        const Json got = get(std::string(peer::AdvertService::kEntryPath) + "?infoid=" + infoId);
        if (!got.is_object() || !got["respData"].is_object()) return got.dump();
        return got["respData"]["subscribeId"].dump() + " state " + got["respData"]["advtState"].dump();
    }
    std::string startCampaign(const std::string& infoId) {
        const Json got = post(peer::AdvertService::kCommitPath,
                              "userId=10000001&infoId=" + infoId + "&opType=1&cateIds=12&localIds=1&bid=0.5&buget=50");
        return got.is_object() ? got.value("errMsg", "?") : got.dump();
    }
};

constexpr const char* kServiceRecordKinds =
    "SELECT count(*) FROM records WHERE kind IN ('interview candidates', 'hub messages', 'phone looks', "
    "'my posts deleted', 'optimized items', 'free top placements used')";

constexpr int64_t kServiceHourMs = 3600000;

}  // namespace

// An invitation, a no-show, candidates looked at, the hub's and the phone looks' sample lists, a
// deleted sample post, an optimisation, a free top placement and a paused campaign come back after
// a restart, each a row of its own; what a request shows is read from the rows as asked (a row
// changed beside the peers shows at once), a placement whose time passed is ended when asked and
// written so, and a change the store refuses is not made and fails.
TEST(KeptServiceRows, WhatWasKeptSurvivesARestart) {
    TestFolder folder("kept-service-rows");
    const std::string path = (folder.path() / "peers.sqlite").string();
    const int64_t started = runClockMs();
    // Samples made a millisecond apart, the newest at the first request (no first start set).
    const std::string messages = std::to_string(started) + " " + std::to_string(started - 2) + " " +
                                 std::to_string(started - 3) + " " + std::to_string(started - 4) + " team 1";
    const std::string looks = std::to_string(started) + " " + std::to_string(started - 1) + " " + std::to_string(started - 2) + " ";
    {
        ServiceStart start(path, started);
        ASSERT_EQ(start.get(std::string(peer::InterviewCandidateService::kInvitePath) + "?did=5001&%20jid=31001&time=t1")
                      .value("resultcode", -1), 0);
        ASSERT_EQ(start.get(std::string(peer::InterviewCandidateService::kNotInterviewPath) + "?did=5004").value("resultcode", -1), 0);
        EXPECT_EQ(start.candidatePage("page=1&pagesize=2"), "5001:1:0 5002:0:0 left 9 booked 3");
        EXPECT_EQ(start.hubMessages(), messages);
        EXPECT_EQ(start.phoneLooks(), looks);
        ASSERT_EQ(start.get("/comm/transimit/postdelete?tid=1001")["respData"].value("result", ""), "succ");
        ASSERT_TRUE(start.post(peer::OptimizeService::kBatchPath, "type=1&ids=30101").is_object());
        ASSERT_EQ(start.post(peer::TopPlacementService::kCommitPath, "userId=10000001&infoId=30001&topType=2&opType=1&setHour=2")
                      .value("respCode", -1), 0);
        ASSERT_EQ(start.startCampaign("30001"), "智能推广已开启");
        ASSERT_EQ(start.post(peer::AdvertService::kStatePath, "userId=10000001&infoId=30001&subscribeId=7001&state=1")
                      .value("respCode", -1), 0);
    }
    EXPECT_EQ(storeFileNumber(path, kServiceRecordKinds), 0);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM interview_candidates"), 23);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM hub_messages"), 5);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM phone_looks"), 3);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM deleted_sample_posts"), 1);
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM optimized_items"), 1);
    EXPECT_EQ(storeFileNumber(path, "SELECT used FROM free_top_placements WHERE uid = 10000001"), 1);

    ServiceStart again(path, started + kServiceHourMs);
    EXPECT_EQ(again.candidatePage("jobid=31001&page=1&pagesize=6"), "5001:1:1 5002:0:1 5003:0:0 5004:2:1 5005:2:1 5006:3:1 left 7 booked 3");
    EXPECT_EQ(again.candidatePage("isinvite=1&page=2&pagesize=2"), "5005:2:1 left 9 booked 3");
    EXPECT_EQ(again.hubMessages(), messages) << "the first start's times";
    EXPECT_EQ(again.phoneLooks(), looks);
    EXPECT_EQ(again.myPosts(), "1002 1003 1004 ");
    EXPECT_EQ(again.optimizable("1").substr(0, 12), "30102 30103 ");
    EXPECT_EQ(again.optimizable("0"), "30001 30002 30003 ");
    EXPECT_EQ(again.topInfo("30001", 2), "from " + std::to_string(started) + " to " + std::to_string(started + 2 * kServiceHourMs));
    EXPECT_EQ(again.topInfo("30002", -1), "free 2h left 2");
    EXPECT_EQ(again.campaign("30001"), "7001 state 1");
    EXPECT_EQ(again.startCampaign("30002"), "智能推广已开启");
    EXPECT_EQ(again.campaign("30002"), "7004 state 0") << "ids go on after the highest kept";

    // Read as asked: a row changed beside the peers shows in the next request.
    runOnStoreFile(path, "DELETE FROM promotion_parts WHERE infoid = '30001' AND part = 'advert'");
    runOnStoreFile(path, "DELETE FROM phone_looks WHERE place = 0");
    EXPECT_EQ(again.campaign("30001"), "0 state 1") << "the fresh entry";
    EXPECT_EQ(again.phoneLooks(), std::to_string(started - 1) + " " + std::to_string(started - 2) + " ");

    // The placement's two hours pass: it is ended when asked, and written so.
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM promotion_parts WHERE part = 'top'"), 1);
    again.nowMs = started + 3 * kServiceHourMs;
    EXPECT_EQ(again.topInfo("30001", 2), "该信息没有置顶");
    EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM promotion_parts WHERE part = 'top'"), 0);
    EXPECT_EQ(storeFileNumber(path, "SELECT json_extract(bizstate, '$.istop') FROM promotion_posts WHERE infoid = '30001'"), 0);

    // An invitation's candidate and chances change together or not at all.
    runOnStoreFile(path, "CREATE TRIGGER refused_chances BEFORE UPDATE ON interview_books BEGIN SELECT RAISE(ABORT, 'full'); END");
    EXPECT_EQ(again.get(std::string(peer::InterviewCandidateService::kInvitePath) + "?did=5002&%20jid=31001&time=t2"), Json(500));
    EXPECT_EQ(again.candidatePage("jobid=31001&page=1&pagesize=2"), "5001:1:1 5002:0:1 left 7 booked 3");
}

// What an earlier version kept as one record per account (the candidates, the hub's messages, the
// phone looks, the deleted sample posts, the optimised items and the free top placements used)
// moves into rows at the first start, the records deleted; the next start finds the rows alone
// and moves nothing again.
TEST(KeptServiceRows, MigratesTheOneRecordListsOnce) {
    TestFolder folder("kept-service-rows-migrated");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        const auto store = peer::PeerStore::open(path).store;
        ASSERT_TRUE(store);
        store->write("interview candidates", "10000001",
                     R"({"candidates":[{"did":7,"jid":"31001","isinvite":1,"isread":1,"resumeurl":"http://127.0.0.1:1/zvresume?did=7"},)"
                     R"({"did":8,"jid":"31002","isinvite":0,"isread":1}],"chances":4,"jobChances":{"31001":2}})");
        store->write("hub messages", "10000001",
                     R"({"resumes":[{"name":"甲","sortid":5},{"name":"乙","sortid":6}],"team":[{"msgId":3,"msgTimestamp":6}]})");
        store->write("phone looks", "10000001", R"([{"name":"乙","sortid":9},{"name":"丙","sortid":8}])");
        store->write("my posts deleted", "10000001", "[1002]");
        store->write("optimized items", "10000001", R"({"1":["30101","30103"]})");
        store->write("free top placements used", "10000001", "2");
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        ServiceStart rows(path, runClockMs());
        EXPECT_EQ(rows.candidatePage("page=1&pagesize=5"), "7:1:1 8:0:1 left 4 booked 1");
        const Json listed = rows.get(std::string(peer::InterviewCandidateService::kListPath) + "?page=1&pagesize=1");
        EXPECT_EQ(listed["result"]["resdata"][0].value("resumeurl", ""),
                  "http://127.0.0.1:" + std::to_string(rows.http.port()) + "/zvresume?did=7")
            << "served at the host asked";
        EXPECT_EQ(rows.candidatePage("jobid=31001&page=1&pagesize=5"), "7:1:1 left 2 booked 1");
        EXPECT_EQ(rows.hubMessages(), "5 6 team 3");
        EXPECT_EQ(rows.phoneLooks(), "9 8 ");
        EXPECT_EQ(rows.myPosts(), "1001 1003 1004 ");
        EXPECT_EQ(rows.optimizable("1").substr(0, 12), "30102 30104 ");
        EXPECT_EQ(rows.topInfo("30001", -1), "free 2h left 1");
        EXPECT_EQ(storeFileNumber(path, kServiceRecordKinds), 0);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM interview_candidates"), 2);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM interview_job_chances"), 1);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM hub_messages"), 3);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM phone_looks"), 2);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM deleted_sample_posts"), 1);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM optimized_items"), 2);
        EXPECT_EQ(storeFileNumber(path, "SELECT count(*) FROM free_top_placements"), 1);
    }
}
