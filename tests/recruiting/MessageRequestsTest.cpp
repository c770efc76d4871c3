/*
 * Sends the message proxy's requests to local HTTP peers and checks the query sent, what the
 * response block is handed, and what stays behind in the private database or the shared user
 * state. SetUp points the service hosts at the peers before it creates the proxy, and ask() turns
 * a block-based request into a returned Answer. Stored rows, keys and counters carry over from one
 * request to the next within a test, so the order of requests and replies is part of what is
 * checked.
 */
#include "RecruitingFixture.h"
#include "HubReplies.h"
#include "tests/support/PairValue.h"

#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "peers/http/server/HttpPeer.h"
#include "hub/JobMsgProxy.h"
#include "hub/net/JobRequestKey.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

#include <cctype>

namespace {
constexpr const char* kTalents = "/doduzor/forwarding/getnewmsgstreamtalents";
constexpr const char* kFlags = "/doduzor/forwarding/loadflags";
constexpr const char* kSelect = "/doduzor/forwarding/getselectnumber";
// Unlike the paths above, this one belongs to the publish host and is answered by the second peer.
constexpr const char* kInvite = "/tessel/getinvitemsgstreamtalents";

// The marker tells a parameter that was not sent from one that was sent empty.
std::string queryOrNone(const peer::HttpExchange& e, const std::string& key) {
    return pairValue(e.queryPairs(), key, "<none>");
}

// The result stays a std::any because the requests hand over different types: a number, a text, a
// model or nothing.
struct Answer {
    std::any result;
    bool success = false;
    bool done = false;
    fd::Value value() const {
        // The pointer form of the cast gives null for another type, so an empty result or a model
        // comes out as a default value. A test that expects a model casts result itself.
        const auto* v = std::any_cast<fd::Value>(&result);
        return v ? *v : fd::Value();
    }
};
}  // namespace

class MessageRequestsTest : public RecruitingTest {
protected:
    void SetUp() override {
        RecruitingTest::SetUp();
        ASSERT_GT(http.start(), 0);
        web = std::make_unique<peer::HttpPeer>();
        ASSERT_GT(web->start(), 0);
        // All hosts first, then the one exception: in the other order the publish host would be
        // pointed back at the first peer.
        ServiceHosts::shared().pointAllAt(http.baseUrl());
        // Another host name: the publish host is in the ticket's scope of its own right.
        ServiceHosts::shared().setRecruitPublishHost("http://localhost:" + std::to_string(web->port()));
        proxy = JobMsgProxy::create();
    }
    void TearDown() override {
        proxy.reset();
        // The log sink, the log switch and the key's word are global, so they are put back here
        // even when a test ended early on a failed assertion.
        fd::Log::setSink(nullptr);
        fd::Log::setEnabled(false);
        JobRequestKey::setWord(JobRequestKey::kDefaultWord);
        RecruitingTest::TearDown();
        http.stop();
        web->stop();
    }

    // Takes the request as a pointer to member, so one helper serves all requests of this
    // signature. It runs the main loop until the block has been called; a refusal ends the wait
    // too, since done is separate from success.
    Answer ask(void (JobMsgProxy::*request)(JobMsgProxy::RespBlock)) {
        // The block shares ownership of the answer, so a reply that comes after the wait was given
        // up still writes to living memory.
        auto answer = std::make_shared<Answer>();
        ((*proxy).*request)([answer](const std::any& result, bool success) {
            answer->result = result;
            answer->success = success;
            answer->done = true;
        });
        EXPECT_TRUE(fd::RunLoop::main().runUntil([&] { return answer->done; }, 10));
        return *answer;
    }

    // Looks the row up again at each call, so a test sees what is stored now; null means no
    // free-resume row is there.
    std::shared_ptr<JobDBAssistantModel> freeRow() {
        auto jobs = JobPrivateDBManager::create();
        return jobs->jobAssistantProxy()->get_FreeResumeData();
    }
    // Empty when nothing was ever stored under the name, which the tests tell apart from a stored
    // text.
    std::optional<std::string> key(const char* name) {
        return IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(std::string(name));
    }
    std::string localized(const char* key) { return fd::Bundle::main().localizedString(key); }

    peer::HttpPeer http;
    std::unique_ptr<peer::HttpPeer> web;
    std::shared_ptr<JobMsgProxy> proxy;
};

// The key: md5 of the user id and the shared word, in lower-case hex; only the user id and the
// word change it.
TEST_F(MessageRequestsTest, TheKeyIsTheDigestOfTheUserAndTheWord) {
    // User 700 is the one logged in here: the requests below carry this same digest.
    EXPECT_EQ(JobRequestKey::forUser(700), "168b4da4b17e4cb22021c670bcce7125");
    EXPECT_EQ(JobRequestKey::forUser(701), "3eb29fd0dd61489f748be331788b855b");
    JobRequestKey::setWord("OTHER_WRD");
    EXPECT_EQ(JobRequestKey::forUser(700), "33fd82f1145c639d402c4ced06bcfc11");
    // The default word has to be back before the requests, which are expected to carry the first
    // digest.
    JobRequestKey::setWord(JobRequestKey::kDefaultWord);

    auto vip = std::make_shared<IMZPVipInfoModel>();
    // This flag is what the requests send as zpusertype "1".
    vip->isvip = 1;
    IMMemMgr::sharedInstance().zpVipInfo = vip;
    http.on("GET", kStatus, envelopeReply(R"({"resultcode":0,"result":{"freeresume":1}})"));
    std::vector<std::string> log;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) { log.push_back(line); });
    ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock);
    // No answer is prepared for the claim: only what was sent matters here, so its outcome is not
    // looked at.
    ask(&JobMsgProxy::getResumeFreeWithRespBlock);
    for (const char* path : {kStatus, kClaim}) {
        auto sent = http.requestsTo(path);
        ASSERT_EQ(sent.size(), 1u) << path;
        EXPECT_EQ(queryOrNone(sent[0], "key"), "168b4da4b17e4cb22021c670bcce7125");
        EXPECT_EQ(queryOrNone(sent[0], "zpusertype"), "1");
        EXPECT_NE(queryOrNone(sent[0], "imei"), "<none>");
        EXPECT_NE(queryOrNone(sent[0], "version"), "<none>");
    }
    // The first eight digits are enough to find the key in a log line, even one that was cut
    // short.
    for (const auto& line : log) EXPECT_EQ(line.find("168b4da4"), std::string::npos) << line;
}

// The free-resume status by reply: the stored row of the day, its title and claim state.
TEST_F(MessageRequestsTest, FreeResumeStatusStoresTheRowOfTheDay) {
    http.enqueue("GET", kStatus, envelopeReply(R"({"resultcode":0,"result":{"freeresume":3}})"));
    auto first = ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock);
    EXPECT_TRUE(first.success);
    EXPECT_EQ(first.value(), 3);
    auto row = freeRow();
    ASSERT_TRUE(row);
    EXPECT_EQ(row->count, 3);
    EXPECT_EQ(row->msgTitle, localized("job_message_assistant_free"));
    // reserve1 holds the claim state as text: "0" while resumes can be claimed, "1" when none are
    // left or the claim succeeded, "-1" after a refused claim.
    EXPECT_EQ(row->reserve1, "0");
    // The clock counts seconds and the row milliseconds.
    EXPECT_EQ(row->msgTimestamp, int64_t(clock_->now() * 1000));
    const int64_t stamped = row->msgTimestamp;

    // The second case leaves "freeresume" out, which reads as 0 and gives the same row as an
    // explicit 0: the search title and state "1".
    struct Case {
        const char* reply;
        int64_t count;
        const char* title;
        const char* state;
    } cases[] = {
        {R"({"resultcode":0,"result":{"freeresume":0}})", 0, "job_message_assistant_search", "1"},
        {R"({"resultcode":0,"result":{}})", 0, "job_message_assistant_search", "1"},
        {R"({"resultcode":0,"result":{"freeresume":2}})", 2, "job_message_assistant_free", "0"},
    };
    for (const auto& c : cases) {
        // The clock moves on a minute before each reply, so a row that was stamped again would no
        // longer match the first time.
        clock_->advance(60);
        http.enqueue("GET", kStatus, envelopeReply(c.reply));
        auto answer = ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock);
        EXPECT_TRUE(answer.success) << c.reply;
        auto r = freeRow();
        ASSERT_TRUE(r);
        EXPECT_EQ(r->count, c.count) << c.reply;
        EXPECT_EQ(r->msgTitle, localized(c.title)) << c.reply;
        EXPECT_EQ(r->reserve1, c.state) << c.reply;
        EXPECT_EQ(r->msgTimestamp, stamped) << "the stored row keeps its time";
    }

    // A refusal whose message is "null" hands over the number 0; a usable one its text.
    http.enqueue("GET", kStatus, envelopeReply(R"({"resultcode":-2,"resultmsg":"null","result":{}})"));
    // A refusal still hands over a value next to success false, so a caller must look at the flag
    // before reading the number or the text.
    auto refused = ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.value(), 0);
    http.enqueue("GET", kStatus, envelopeReply(R"({"resultcode":-2,"resultmsg":"今日已领完","result":{}})"));
    EXPECT_EQ(ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock).value(), "今日已领完");
    EXPECT_TRUE(freeRow()) << "a refusal keeps the row";

    // No reply at all: the row goes.
    http.enqueue("GET", kStatus, peer::HttpReply::text("", "text/plain", 500));
    EXPECT_FALSE(ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock).success);
    EXPECT_FALSE(freeRow());
}

TEST_F(MessageRequestsTest, TheClaimMarksTheRowClaimedOrRefused) {
    http.on("GET", kStatus, envelopeReply(R"({"resultcode":0,"result":{"freeresume":4}})"));
    // Stores the row the claim will work on, with 4 resumes and state "0".
    ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock);

    http.enqueue("GET", kClaim, envelopeReply(R"({"resultcode":-1,"resultmsg":"暂无可领取的简历点"})"));
    // The clock moves so that the next checks can see the claim stamp the row again, unlike a
    // status reply, which keeps the stored time.
    clock_->advance(5);
    auto refused = ask(&JobMsgProxy::getResumeFreeWithRespBlock);
    EXPECT_FALSE(refused.success);
    EXPECT_EQ(refused.value(), "暂无可领取的简历点");
    EXPECT_EQ(freeRow()->reserve1, "-1");
    EXPECT_EQ(freeRow()->msgTimestamp, int64_t(clock_->now() * 1000));

    // The status is asked again so that the claim meets a row with the count 4; the 0 checked
    // below then comes from the claim's own reply.
    ask(&JobMsgProxy::getResumeFreeStatusWithRespBlock);
    http.enqueue("GET", kClaim, envelopeReply(R"({"resultcode":0,"result":{"count":0}})"));
    auto claimed = ask(&JobMsgProxy::getResumeFreeWithRespBlock);
    EXPECT_TRUE(claimed.success);
    // The claim hands over its count as text, whereas the status request gives a number.
    EXPECT_EQ(claimed.value(), "0");
    auto row = freeRow();
    EXPECT_EQ(row->reserve1, "1");
    EXPECT_EQ(row->count, 0);
    // With no resume left the row changes to the same title a status of 0 gives it.
    EXPECT_EQ(row->msgTitle, localized("job_message_assistant_search"));

    // Without a stored row the claim makes one from the reply.
    JobPrivateDBManager::create()->jobAssistantProxy()->deleteFreeResumeData();
    http.enqueue("GET", kClaim, envelopeReply(R"({"resultcode":0,"result":{"count":1,"url":""}})"));
    EXPECT_TRUE(ask(&JobMsgProxy::getResumeFreeWithRespBlock).success);
    ASSERT_TRUE(freeRow());
    EXPECT_EQ(freeRow()->reserve1, "1");
}

// Team messages with ids 7, 9 and 8: all three stored, 9 remembered and asked after next.
TEST_F(MessageRequestsTest, TeamMessagesAreAskedAfterTheHighestStoredId) {
    // The array stands in respData itself here, not packed into a string as envelopeReply does.
    // The highest id is in the middle, so remembering the last or the first one would give 8 or 7
    // instead of 9.
    http.enqueue("GET", kTeam, peer::HttpReply::json(R"({"respCode":0,"respData":[
        {"msgId":7,"msgTitle":"七","msgTimestamp":1765670400000,"msgUrl":"http://127.0.0.1/7.html"},
        {"msgId":9,"msgTitle":"九","msgTimestamp":1765670500000},
        {"msgId":8,"msgTitle":"八","msgTimestamp":1765670450000,"msgImageUrl":"http://127.0.0.1/8.png"}]})"));
    std::vector<std::string> log;
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) { log.push_back(line); });
    auto answer = ask(&JobMsgProxy::getTeamMsgWithRespBlock);
    EXPECT_TRUE(answer.success);
    // The result is the number of messages taken from the reply.
    EXPECT_EQ(answer.value(), 3);
    EXPECT_EQ(key(JobMsgProxy::kTeamMsgIdKey), "9");
    auto rows = JobPrivateDBManager::create()->jobAssistantProxy()->get_AllData();
    ASSERT_EQ(rows.size(), 3u);
    for (const auto& r : rows) EXPECT_EQ(r->type, 1);
    // Nothing is remembered before the first request, so the parameter is left out altogether
    // rather than sent as 0.
    EXPECT_EQ(queryOrNone(http.requestsTo(kTeam).at(0), "msgid"), "<none>");
    // The first message's title serves as a probe: it occurs in the reply alone, so finding it in
    // a log line would mean the body was logged.
    for (const auto& line : log) EXPECT_EQ(line.find("七"), std::string::npos) << "no reply body: " << line;

    // An object in place of the array counts as a successful answer with no messages.
    http.enqueue("GET", kTeam, peer::HttpReply::json(R"({"respCode":0,"respData":{}})"));
    auto none = ask(&JobMsgProxy::getTeamMsgWithRespBlock);
    EXPECT_TRUE(none.success);
    EXPECT_EQ(none.value(), 0);
    // The second request already carries 9, the highest id of the first reply.
    EXPECT_EQ(queryOrNone(http.requestsTo(kTeam).at(1), "msgid"), "9");

    // Here the array is well formed but respCode is not 0, and that alone makes the request fail.
    http.enqueue("GET", kTeam, peer::HttpReply::json(R"({"respCode":3,"respData":[]})"));
    EXPECT_FALSE(ask(&JobMsgProxy::getTeamMsgWithRespBlock).success);
    http.enqueue("GET", kTeam, peer::HttpReply::text("", "text/plain", 503));
    EXPECT_FALSE(ask(&JobMsgProxy::getTeamMsgWithRespBlock).success);
}

TEST_F(MessageRequestsTest, MessageParametersSmallJobAndSelectNumber) {
    // Message parameters: without "companyper" the percentage is -1.
    http.enqueue("GET", kFlags, envelopeReply(R"({"resultcode":0,"result":{"infocount":4,"invitenum":2}})"));
    auto flags = ask(&JobMsgProxy::getMessageParametersWithRespBlock);
    EXPECT_TRUE(flags.success);
    // "infocount" becomes jobCount and "invitenum" freeNumber, so 4 and 2 arrive under other names
    // than they were sent.
    EXPECT_EQ(flags.value(), (fd::Value{{"jobCount", 4}, {"companyPercent", -1}, {"freeNumber", 2}}));
    http.enqueue("GET", kFlags, envelopeReply(R"({"resultcode":0,"result":{"companyper":87}})"));
    // Missing counts read as 0, while a missing percentage reads as -1 and so stays distinct from
    // a company page that is really at 0 percent.
    EXPECT_EQ(ask(&JobMsgProxy::getMessageParametersWithRespBlock).value(),
              (fd::Value{{"jobCount", 0}, {"companyPercent", 87}, {"freeNumber", 0}}));
    http.enqueue("GET", kFlags, envelopeReply(R"({"resultcode":1,"result":{}})"));
    EXPECT_FALSE(ask(&JobMsgProxy::getMessageParametersWithRespBlock).success);

    // Small job: the stored row of the request, its address marked as opened from the message.
    http.enqueue("GET", kSmallJob, envelopeReply(R"({"resultcode":0,"result":{"title":"微招聘","content":"附近的人在找工作",
        "url":"http://127.0.0.1/sj?id=1","urltitle":"去发布"}})"));
    auto small = ask(&JobMsgProxy::getSmallJobWithRespBlock);
    EXPECT_TRUE(small.success);
    EXPECT_EQ(queryOrNone(http.requestsTo(kSmallJob).at(0), "userid"), "700");
    auto row = JobPrivateDBManager::create()->jobAssistantProxy()->get_SmallJobData(0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->type, 4);
    EXPECT_EQ(row->msgTitle, "微招聘");
    // The address already has a query, "?id=1", so the two marks are joined to it with "&".
    EXPECT_EQ(row->msgUrl, "http://127.0.0.1/sj?id=1&from=tq_openmeg&tesselorigin=1");
    // In this row reserve1 holds the text of the link, not a claim state as in the free-resume
    // row.
    EXPECT_EQ(row->reserve1, "去发布");
    // A refusal or a lost request still counts as answered.
    http.enqueue("GET", kSmallJob, envelopeReply(R"({"resultcode":2})"));
    auto refused = ask(&JobMsgProxy::getSmallJobWithRespBlock);
    EXPECT_TRUE(refused.success);
    // Success here says only that the request is over; whether there is anything to use shows in
    // the result, which is empty.
    EXPECT_FALSE(refused.result.has_value());
    http.enqueue("GET", kSmallJob, peer::HttpReply::text("", "text/plain", 500));
    EXPECT_TRUE(ask(&JobMsgProxy::getSmallJobWithRespBlock).success);

    // Select number: the model, or the server's message with a refusal.
    http.enqueue("GET", kSelect, envelopeReply(R"({"resultcode":0,"result":{"num":5,"pushed":1,"sortid":1765670400000}})"));
    auto selected = ask(&JobMsgProxy::getSelectNumberWithRespBlock);
    EXPECT_TRUE(selected.success);
    EXPECT_EQ(queryOrNone(http.requestsTo(kSelect).at(0), "v"), "1");
    // The pointer form of the cast gives null for a wrong type, so the assertion below reports it
    // instead of an exception ending the test.
    auto* model = std::any_cast<std::shared_ptr<JobMsgSelectNumberModel>>(&selected.result);
    ASSERT_TRUE(model && *model);
    EXPECT_EQ((*model)->num, 5);
    // A time in milliseconds, too large for 32 bits.
    EXPECT_EQ((*model)->sortid, 1765670400000LL);
    http.enqueue("GET", kSelect, envelopeReply(R"({"resultcode":-1,"resultmsg":"稍后再试"})"));
    auto refusedSelect = ask(&JobMsgProxy::getSelectNumberWithRespBlock);
    EXPECT_FALSE(refusedSelect.success);
    EXPECT_EQ(refusedSelect.value(), "稍后再试");
}

// Talents: the grab counters follow the reply even when its record has no job seeker.
TEST_F(MessageRequestsTest, TalentsUpdateTheCountersAndTheTime) {
    http.enqueue("GET", kTalents, envelopeReply(R"({"resultcode":0,"result":{"Totalnum":10,"Leftnum":7,"data":{"name":"无名"}}})"));
    auto none = ask(&JobMsgProxy::getTalentsWithRespBlock);
    // The record has a name but no "ruserid", so it is no job seeker and the request fails,
    // although the two counters were taken over.
    EXPECT_FALSE(none.success);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabTotal, 10);
    EXPECT_EQ(IMMemMgr::sharedInstance().jobGrabLeft, 7);
    // A failed request leaves no time behind, so the next one is again sent without it.
    EXPECT_FALSE(key(JobMsgProxy::kLastTalentsTimeKey));
    EXPECT_EQ(queryOrNone(http.requestsTo(kTalents).at(0), "time"), "<none>");

    http.enqueue("GET", kTalents, envelopeReply(R"({"resultcode":0,"result":{"data":{"ruserid":555,"name":"陈静"}}})"));
    auto talent = ask(&JobMsgProxy::getTalentsWithRespBlock);
    EXPECT_TRUE(talent.success);
    auto* record = std::any_cast<std::shared_ptr<JobResumeModel>>(&talent.result);
    ASSERT_TRUE(record && *record);
    EXPECT_EQ((*record)->ruserid, 555);
    // The time of the last success is kept as milliseconds in text form.
    EXPECT_EQ(key(JobMsgProxy::kLastTalentsTimeKey), std::to_string(int64_t(clock_->now() * 1000)));
    http.enqueue("GET", kTalents, envelopeReply(R"({"resultcode":0,"result":[]})"));
    EXPECT_FALSE(ask(&JobMsgProxy::getTalentsWithRespBlock).success);
    // The third request carries the time stored by the second; the test clock has not moved in
    // between, so the same expression gives it.
    EXPECT_EQ(queryOrNone(http.requestsTo(kTalents).at(2), "time"), std::to_string(int64_t(clock_->now() * 1000)));
}

// Invitation talents go to the publish host and set every counter they carry.
TEST_F(MessageRequestsTest, InvitationTalentsSetTheCountersAndTellTheInviteTab) {
    // Only the second peer is given this answer; the check that the first one saw no such request
    // shows which host was asked.
    web->on("GET", kInvite, peer::HttpReply::json(R"({"resultcode":0,"result":{"totalnum":10,"leftnum":8,"num":3,
        "totalpicturenum":6,"leftpicturenum":5,"morvelNum":2}})"));
    int alerts = 0, dots = 0;
    auto& center = fd::NotificationCenter::defaultCenter();
    auto a = center.observe("refreshAlretText", nullptr, [&](const fd::Notification&) { ++alerts; });
    auto d = center.observe("refreshInviteTalentTitleRedView", nullptr, [&](const fd::Notification&) { ++dots; });
    // The user's ticket must be in place before the request: it goes out in the Cookie header to
    // the publish host as well.
    IMMemMgr::sharedInstance().userPPU = "PPU=\"UID=700&x=1\"";
    auto answer = ask(&JobMsgProxy::getMessageInviteTalentWithRespBlock);
    EXPECT_TRUE(answer.success);
    EXPECT_EQ(queryOrNone(web->requestsTo(kInvite).at(0), "uid"), "700");
    EXPECT_NE(web->requestsTo(kInvite).at(0).header("Cookie").find("UID=700"), std::string::npos);
    auto& user = IMMemMgr::sharedInstance();
    // "num" ends up as the unread count of the grab list, 3, and "morvelNum" as that of the
    // picture chat, 2; the totals and the numbers left follow their names.
    EXPECT_EQ(std::vector<int64_t>({user.jobGrabTotal, user.jobGrabLeft, user.jobGrabUnRead, user.jobGrabPictureTotal,
                                    user.jobGrabPictureLeft, user.jobGrabPictureUnRead}),
              std::vector<int64_t>({10, 8, 3, 6, 5, 2}));
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(dots, 1);
    EXPECT_TRUE(http.requestsTo(kInvite).empty());

    // A text in place of the result object is refused, and the invite tab is not told a second
    // time: alerts stays at 1.
    web->on("GET", kInvite, peer::HttpReply::json(R"({"resultcode":0,"result":"none"})"));
    EXPECT_FALSE(ask(&JobMsgProxy::getMessageInviteTalentWithRespBlock).success);
    EXPECT_EQ(alerts, 1);
}
