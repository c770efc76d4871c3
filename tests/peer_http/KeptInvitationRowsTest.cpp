#include <httplib.h>

#include "foundation/TimeoutFactor.h"
#include "peers/http/messages/PictureChatService.h"
#include "peers/http/messages/SeekerChatService.h"
#include "peers/http/resumes/PreferSeekerService.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "peers/http/resumes/ResumeDetailService.h"
#include "peers/http/resumes/ResumePackageService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/store/PeerStore.h"
#include "tests/peer_http/StoreFileQueries.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

constexpr uint64_t kInviter = 10000001;

// One start of the grabs, the resume page's invitations, the offers, the chat's invitations, the
// picture chat's greetings and the package orders, on one peer over a real socket, kept in the
// store at `path`; `delivered` counts the downloads the paid orders gave.
struct InvitationRowsStart {
    peer::PublishInviteService grabs;
    peer::ResumeDetailService details;
    peer::PreferSeekerService offers;
    peer::SeekerChatService chats;
    peer::PictureChatService greetings;
    peer::ResumePackageService packages{"http://127.0.0.1"};
    peer::HttpPeer http;
    std::unique_ptr<httplib::Client> client;
    int delivered = 0;

    explicit InvitationRowsStart(const std::string& path) {
        const auto store = peer::PeerStore::open(path).store;
        grabs.keepIn(store);
        details.keepIn(store);
        offers.keepIn(store);
        chats.keepIn(store);
        greetings.keepIn(store);
        packages.keepIn(store);
        packages.setOnBought([this](uint64_t, int count) { delivered += count; });
        grabs.install(http);
        details.install(http);
        offers.install(http);
        chats.install(http);
        greetings.install(http);
        packages.install(http);
        if (http.start() <= 0) return;
        client = std::make_unique<httplib::Client>("127.0.0.1", http.port());
        client->set_read_timeout(static_cast<time_t>(fd::scaledTimeout(10)));
    }
    static httplib::Headers ticket() { return {{"Cookie", "PPU=\"UID=" + std::to_string(kInviter) + "&TK=t\""}}; }
    // A reply's JSON, the "respData" text read when it has one; its status when it is not 200.
    static Json reply(const httplib::Result& got) {
        if (!got) return Json("no reply");
        if (got->status != 200) return Json(got->status);
        Json outer = Json::parse(got->body, nullptr, false);
        if (outer.is_object() && outer.contains("respData") && outer["respData"].is_string())
            return Json::parse(outer["respData"].get<std::string>(), nullptr, false);
        return outer;
    }
    Json get(const std::string& path) { return client ? reply(client->Get(path, ticket())) : Json("no peer"); }
    Json post(const std::string& path, const std::string& form) {
        return client ? reply(client->Post(path, ticket(), form, "application/x-www-form-urlencoded")) : Json("no peer");
    }
    // The "name" of each entry, each grabbed one with the minutes after the first grab.
    static std::string names(const Json& list) {
        std::string out;
        for (const auto& entry : list.is_array() ? list : Json::array()) {
            out += entry.value("name", "?");
            if (entry.contains("robtime"))
                out += "@" + std::to_string((entry.value("robtime", int64_t(0)) - list[0].value("robtime", int64_t(0))) / 60000);
            out += " ";
        }
        return out;
    }
    // Each kind as a person meets it.
    std::string grabbed() {
        const Json mine = get(std::string(peer::PublishInviteService::kListPath) + "?invitetype=true");
        const Json offered = get(peer::PublishInviteService::kListPath);
        return names(mine["result"]["data"]) + "| offered " + names(offered["result"]["data"]) + "| left " +
               offered["result"].value("leftnum", Json()).dump();
    }
    std::string invitationsLeft() {
        return std::to_string(details.leftInvites(kInviter)) + (details.pushed(kInviter, "1234") ? " 1234 pushed" : "");
    }
    std::string offered() {
        std::string out;
        for (const auto& seeker : get(peer::PreferSeekerService::kListPath).value("result", Json::array()))
            if (seeker.value("ispush", 0) == 1) out += seeker.value("name", "?") + " ";
        return out;
    }
    std::string greeted() { return names(get(peer::PictureChatService::kAlreadyPath)["result"]); }
    // The page's order ids and its "isfirst".
    std::string packagePage() {
        if (!client) return "no peer";
        auto got = client->Get(peer::ResumePackageService::kPagePath, ticket());
        if (!got || got->status != 200) return "no page";
        std::string out;
        for (const auto& link : peer::ResumePackageService::links(got->body)) {
            for (const char* field : {";orderid=", ";isfirst="})
                if (const size_t at = link.find(field); at != std::string::npos) {
                    const size_t from = at + std::string(field).size();
                    out += (field[1] == 'i' ? "first " : "") + link.substr(from, link.find(';', from) - from) + " ";
                }
        }
        return out;
    }
};

// The rows of each table, "grabs/marks/counts/offers/chat/greetings/orders/viewers", and the
// records of the kinds an earlier version kept.
std::string invitationRows(const std::string& path) {
    std::string out;
    for (const char* table : {"grabbed_talents", "resume_invitations", "resume_invitation_counts", "job_seeker_offers",
                              "chat_invitations", "picture_chat_greetings", "resume_package_orders", "resume_package_viewers"})
        out += std::to_string(storeFileNumber(path, std::string("SELECT count(*) FROM ") + table)) + "/";
    return out + " records " +
           std::to_string(storeFileNumber(
               path, "SELECT count(*) FROM records WHERE kind IN ('grabbed talents', 'resume invitations', "
                     "'job seeker offers', 'chat invitations', 'picture chat greetings', 'resume package order', "
                     "'resume package page')"));
}

}  // namespace

// Grabs, a resume's invitation, read mark and deletion, an offer, a chat invitation, greetings and
// package orders made over a socket come back after a restart in their order, each a row of its
// own (no record holds them); a greeting the store refuses fails and is not made.
TEST(KeptRows, InvitationsGreetingsAndPackageOrdersSurviveARestart) {
    TestFolder folder("kept-invitation-rows");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        InvitationRowsStart start(path);
        ASSERT_TRUE(start.client);
        EXPECT_EQ(start.get(std::string(peer::PublishInviteService::kInvitePath) + "?data=20000302_40000302,20000301_40000301")
                      ["result"].value("touids", ""), "20000302,20000301");
        EXPECT_EQ(start.post("/doduzor/forwarding/pushresume", "rid=1234&ruid=20000101")["result"].value("leftnum", -1), 4);
        EXPECT_EQ(start.get("/doduzor/forwarding/resumeread?rid=1234").value("resultcode", -1), 0);
        EXPECT_EQ(start.post("/doduzor/forwarding/delresume", "rid=555&type=1").value("resultcode", -1), 0);
        EXPECT_EQ(start.post(peer::PreferSeekerService::kResultPath, "to_uids=20000202").value("resultcode", -1), 0);
        EXPECT_EQ(start.get("/tessel/sendinvitation?touid=20000001&jobid=30001")["result"].value("inviteid", 0), 1);
        for (const char* seeker : {"20000102", "20000101"})
            EXPECT_EQ(start.get(std::string(peer::PictureChatService::kHiPath) + "?ruserid=" + seeker).value("resultcode", -1), 0);
        EXPECT_EQ(start.packagePage(), "800001 800002 first 1 ");
        start.packages.paid(kInviter, "800001", 3000);
        EXPECT_EQ(start.delivered, 10);
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "CREATE TRIGGER refused_greeting BEFORE INSERT ON picture_chat_greetings "
                                   "BEGIN SELECT RAISE(ABORT, 'full'); END", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        EXPECT_EQ(start.get(std::string(peer::PictureChatService::kHiPath) + "?ruserid=20000104"), Json(500));
    }
    EXPECT_EQ(invitationRows(path), "2/2/1/1/1/2/2/1/ records 0");

    InvitationRowsStart again(path);
    EXPECT_EQ(again.grabbed(), "李强@0 王芳@1 | offered 张丽 | left 28");
    EXPECT_EQ(again.invitationsLeft(), "4 1234 pushed");
    EXPECT_EQ(again.post("/doduzor/forwarding/delresume", "rid=555&type=1").value("resultmsg", ""), "简历已删除");
    EXPECT_EQ(again.offered(), "刘洋 ");
    EXPECT_EQ(again.chats.invitations().size(), 1u);
    EXPECT_EQ(again.get("/tessel/sendinvitation?touid=20000002&jobid=30001")["result"].value("inviteid", 0), 2);
    EXPECT_EQ(again.greeted(), "张伟 王小燕 ");
    // Order ids go on; an order delivered before is not delivered again, the other once.
    EXPECT_EQ(again.packagePage(), "800003 800004 first 0 ");
    again.packages.paid(kInviter, "800001", 3000);
    again.packages.paid(kInviter, "800002", 8000);
    again.packages.paid(kInviter, "800002", 8000);
    EXPECT_EQ(again.delivered, 30);
}

// What an earlier version kept as one record per account (the grabs, a resume page's invitations,
// the offers, the greetings), a record per chat invitation and per package order, and a record
// per account that saw the package page moves into rows at the first start, the records deleted;
// the next start finds the rows alone and moves nothing again.
TEST(KeptRows, MigratesTheInvitationAndPackageRecordsOnce) {
    TestFolder folder("kept-invitation-rows-migrated");
    const std::string path = (folder.path() / "peers.sqlite").string();
    {
        const auto store = peer::PeerStore::open(path).store;
        ASSERT_TRUE(store);
        store->write("grabbed talents", "10000001", R"(["20000303", "20000301"])");
        store->write("resume invitations", "10000001", R"({"used":2,"pushed":["1234","1235"],"read":["1234"],"deleted":["555"]})");
        store->write("job seeker offers", "10000001", "[20000201, 20000203]");
        store->write("chat invitations", "7", R"({"touid":"20000001","jobid":"30001"})");
        store->write("picture chat greetings", "10000001", "[[20000102, 1765000000000], [20000101, 1765000060000]]");
        store->write("resume package order", "800009", R"({"uid":10000001,"package":0,"delivered":true})");
        store->write("resume package order", "800010", R"({"uid":10000001,"package":1,"delivered":false})");
        store->write("resume package page", "10000001", "1");
    }
    for (int start = 1; start <= 2; ++start) {
        SCOPED_TRACE(start);
        InvitationRowsStart rows(path);
        ASSERT_TRUE(rows.client);
        EXPECT_EQ(rows.grabbed(), "张丽@0 王芳@1 | offered 李强 | left 28");
        EXPECT_EQ(rows.invitationsLeft(), "3 1234 pushed");
        EXPECT_EQ(rows.post("/doduzor/forwarding/delresume", "rid=555&type=1").value("resultmsg", ""), "简历已删除");
        EXPECT_EQ(rows.offered(), "陈静 杨帆 ");
        EXPECT_EQ(rows.chats.invitations(), std::vector<std::string>{R"({"touid":"20000001","jobid":"30001"})"});
        EXPECT_EQ(rows.greeted(), "张伟 王小燕 ");
        EXPECT_EQ(invitationRows(path), "2/3/1/2/1/2/2/1/ records 0");
    }
    // Ids go on after the highest moved, and a moved order is delivered once.
    InvitationRowsStart last(path);
    EXPECT_EQ(last.get("/tessel/sendinvitation?touid=20000002&jobid=30001")["result"].value("inviteid", 0), 8);
    EXPECT_EQ(last.packagePage(), "800011 800012 first 0 ");
    last.packages.paid(kInviter, "800009", 3000);
    last.packages.paid(kInviter, "800010", 8000);
    EXPECT_EQ(last.delivered, 30);
}
