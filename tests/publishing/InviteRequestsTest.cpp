#include "tests/publishing/PublishFixture.h"

#include "peers/http/resumes/InviteGuestService.h"
#include "peers/http/resumes/PublishInviteService.h"
#include "invitations/requests/JobInviteProxy.h"
#include "positions/requests/JobPositionMgrProxy.h"
#include "storage/models/JobResumeModel.h"
#include "tests/support/PairValue.h"

#include <optional>

namespace {
std::shared_ptr<JobResumeModel> inviteTalent(const char* json) {
    return JobResumeModel::initWithDictionary(*fd::parseJson(json));
}

struct InviteAnswer {
    std::optional<fd::Value> value;
    bool success = false;
};
}  // namespace

class InviteRequestsTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        service = std::make_unique<peer::PublishInviteService>(http.baseUrl());
        service->install(http);
        peer::InviteGuestService().install(http);
        proxy = JobInviteProxy::init();
    }
    JobInviteProxy::ReqBlock into(InviteAnswer& answer) {
        return [&answer](const fd::Value& value, bool success) {
            answer.value = value;
            answer.success = success;
        };
    }
    std::string query(const peer::HttpExchange& e, const std::string& key) {
        return pairValue(e.queryPairs(), key, "<absent>");
    }

    std::unique_ptr<peer::PublishInviteService> service;
    std::shared_ptr<JobInviteProxy> proxy;
};

// The invitation's data text: uid, jid and rid as whole numbers, the distance ("0" unless usable
// text) and the source type ("(null)" when missing), then 1; "validposition" only with talents.
TEST_F(InviteRequestsTest, TheInvitationsDataText) {
    struct Case {
        std::vector<const char*> talents;
        const char* data;
        const char* validposition;
    } cases[] = {
        {{R"({"uid":"101","jid":"7","rid":55,"dis":"350","sourcetype":"2","validposition":1})",
          R"({"uid":"102","sourcetype":"1"})"},
         "101_7_55_350_2_1,102_0_0_0_1_1", "0"},
        {{R"j({"uid":"103","dis":"(null)","sourcetype":"2"})j", R"({"uid":"104","dis":"NULL","sourcetype":"2"})",
          R"({"uid":"105","dis":"null","sourcetype":"2"})", R"({"uid":"106","dis":"","validposition":1})"},
         "103_0_0_0_2_1,104_0_0_0_2_1,105_0_0_0_2_1,106_0_0_0_(null)_1", "1"},
        {{}, "", "<absent>"},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<JobResumeModel>> talents;
        for (const char* json : c.talents) talents.push_back(inviteTalent(json));
        http.clearRequests();
        InviteAnswer answer;
        proxy->reqJobInviteTalentWithParamReqBlock(talents, into(answer));
        settle();
        const auto sent = requestsTo(peer::PublishInviteService::kInvitePath);
        ASSERT_EQ(sent.size(), 1u) << c.data;
        EXPECT_EQ(query(sent[0], "data"), c.data);
        EXPECT_EQ(query(sent[0], "validposition"), c.validposition) << c.data;
        EXPECT_TRUE(answer.success) << "the peer's reply holds a result code";
    }
}

// Any reply with a result code is handed over whole; one without, or no dictionary, gives the
// failure text so the caller's loading ends; a failed request gives its message.
TEST_F(InviteRequestsTest, InvitationReplies) {
    const auto talent = inviteTalent(R"({"uid":"101","sourcetype":"2"})");
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, peer::HttpReply::json(R"({"resultcode":7,"resultmsg":"x"})"));
    InviteAnswer refused;
    proxy->reqJobInviteTalentWithParamReqBlock({talent}, into(refused));
    settle();
    ASSERT_TRUE(refused.value);
    EXPECT_TRUE(refused.success);
    EXPECT_EQ(*refused.value, (fd::Value{{"resultcode", 7}, {"resultmsg", "x"}}));

    http.enqueue("GET", peer::PublishInviteService::kInvitePath, peer::HttpReply::json(R"({"resultmsg":"x"})"));
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, peer::HttpReply::json(R"(["resultcode"])"));
    for (int i = 0; i < 2; ++i) {
        InviteAnswer none;
        proxy->reqJobInviteTalentWithParamReqBlock({talent}, into(none));
        settle();
        ASSERT_TRUE(none.value);
        EXPECT_FALSE(none.success);
        EXPECT_EQ(*none.value, fd::Value("抢人失败，请稍后重试"));
    }

    auto cut = peer::HttpReply::json("{}");
    cut.dropConnection = true;
    http.enqueue("GET", peer::PublishInviteService::kInvitePath, cut);
    InviteAnswer failed;
    proxy->reqJobInviteTalentWithParamReqBlock({talent}, into(failed));
    settle();
    ASSERT_TRUE(failed.value);
    EXPECT_FALSE(failed.success);
    EXPECT_TRUE(failed.value->is_string() && !failed.value->get<std::string>().empty());
}

// The list: "result" for codes 0 and -98, else the server's message or the generic text.
TEST_F(InviteRequestsTest, ListReplies) {
    const std::string generic = "抢人失败，请稍后重试";
    struct Case {
        std::string reply;
        bool success;
        fd::Value value;
    } cases[] = {
        {R"({"resultcode":-98,"result":{"leftnum":1,"data":[]}})", true, fd::Value{{"leftnum", 1}, {"data", fd::Value::array()}}},
        {R"({"resultcode":0,"result":{"totalnum":2}})", true, fd::Value{{"totalnum", 2}}},
        {R"({"resultcode":5,"resultmsg":"今日已用完"})", false, fd::Value("今日已用完")},
        {R"({"resultcode":5})", false, fd::Value(generic)},
        {R"({"resultcode":0})", false, fd::Value(generic)},
        {R"(["not","an","object"])", false, fd::Value(generic)},
    };
    for (const auto& c : cases) {
        http.enqueue("GET", peer::PublishInviteService::kListPath, peer::HttpReply::json(c.reply));
        InviteAnswer answer;
        proxy->reqJobInviteListWithParamReqBlock(fd::Value{{"v", "1"}, {"invitetype", "false"}}, into(answer));
        settle();
        ASSERT_TRUE(answer.value) << c.reply;
        EXPECT_EQ(answer.success, c.success) << c.reply;
        EXPECT_EQ(*answer.value, c.value) << c.reply;
    }
    const auto sent = requestsTo(peer::PublishInviteService::kListPath);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(query(sent[0], "v"), "1");
    EXPECT_EQ(query(sent[0], "invitetype"), "false");
    EXPECT_NE(sent[0].header("Cookie").find("UID=10000001"), std::string::npos);

}

// A guest's list comes from the web API with "%f" coordinates (empty at 0) and is the inner
// "result"; an envelope without it, like any failure, still calls the block once with the text.
TEST_F(InviteRequestsTest, GuestListReplies) {
    auto& user = IMMemMgr::sharedInstance();
    user.bFreeLogin = true;
    struct Case {
        IMCoordinate place;
        const char *longitude, *latitude;
    } places[] = {{{39.9, 116.4}, "116.400000", "39.900000"}, {{0, 0}, "", ""}};
    for (const auto& c : places) {
        user.curCoordinate = c.place;
        http.clearRequests();
        fd::Value params{{"v", "1"}, {"invitetype", "false"}};
        InviteAnswer answer;
        proxy->reqJobInviteListWithParamReqBlock(params, into(answer));
        EXPECT_EQ(params.value("longitude", "<absent>"), c.longitude);
        settle();
        const auto sent = requestsTo(peer::InviteGuestService::kGuestListPath);
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(query(sent[0], "longitude"), c.longitude);
        EXPECT_EQ(query(sent[0], "latitude"), c.latitude);
        EXPECT_TRUE(requestsTo(peer::PublishInviteService::kListPath).empty());
        ASSERT_TRUE(answer.value);
        EXPECT_TRUE(answer.success);
        ASSERT_TRUE(answer.value->contains("data"));
        EXPECT_EQ(answer.value->at("data").size(), size_t(peer::InviteGuestService::kGuestTalents));
    }

    const std::string generic = "抢人失败，请稍后重试";
    const char* replies[] = {
        R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":{\"leftnum\":3}}"})",
        R"({"respCode":0,"respData":"{\"resultcode\":0}"})",
        R"({"respCode":1,"errMsg":"x"})",
    };
    for (const char* reply : replies) {
        http.enqueue("GET", peer::InviteGuestService::kGuestListPath, peer::HttpReply::json(reply));
        int calls = 0;
        InviteAnswer answer;
        proxy->reqJobInviteListWithParamReqBlock(fd::Value::object(), [&](const fd::Value& value, bool success) {
            ++calls;
            into(answer)(value, success);
        });
        settle();
        EXPECT_EQ(calls, 1) << reply;
        EXPECT_FALSE(answer.success) << reply;
        EXPECT_EQ(answer.value, fd::Value(generic)) << reply;
    }
    user.bFreeLogin = false;
}

// Grabbed talents leave the nearby list for the grabbed one; a refusal comes back whole.
TEST_F(InviteRequestsTest, GrabbedTalentsMoveToTheGrabbedList) {
    auto list = [&](const char* invitetype) {
        InviteAnswer answer;
        proxy->reqJobInviteListWithParamReqBlock(fd::Value{{"v", "1"}, {"invitetype", invitetype}}, into(answer));
        settle();
        EXPECT_TRUE(answer.success);
        std::vector<std::shared_ptr<JobResumeModel>> talents;
        if (answer.value && answer.value->contains("data"))
            for (const auto& entry : answer.value->at("data")) talents.push_back(JobResumeModel::initWithDictionary(entry));
        return talents;
    };
    auto nearby = list("false");
    ASSERT_EQ(nearby.size(), 3u);
    service->setInviteReply(kDemoUid, 5, "今日抢人次数已用完");
    InviteAnswer refused;
    proxy->reqJobInviteTalentWithParamReqBlock({nearby[0]}, into(refused));
    settle();
    ASSERT_TRUE(refused.value);
    EXPECT_EQ(refused.value->value("resultcode", 0), 5);
    EXPECT_EQ(list("false").size(), 3u);

    InviteAnswer grabbed;
    proxy->reqJobInviteTalentWithParamReqBlock({nearby[2], nearby[0]}, into(grabbed));
    settle();
    ASSERT_TRUE(grabbed.value);
    EXPECT_EQ(grabbed.value->value("resultcode", -1), 0);
    const auto left = list("false");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->uid, nearby[1]->uid);
    const auto got = list("true");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->uid, nearby[2]->uid);
    EXPECT_LT(got[0]->robtime.value_or(0), got[1]->robtime.value_or(0));
}

// A user with talents of their own: the list gives them, resumes and "isdate" as set; a grabbed
// one without resume moves to the grabbed list with its own entry.
TEST_F(InviteRequestsTest, AUsersOwnTalents) {
    service->setTalents(kDemoUid, peer::PublishInviteService::mixedTalents());
    auto list = [&](const char* invitetype) {
        InviteAnswer answer;
        proxy->reqJobInviteListWithParamReqBlock(fd::Value{{"v", "1"}, {"invitetype", invitetype}}, into(answer));
        settle();
        std::vector<std::shared_ptr<JobResumeModel>> talents;
        if (answer.value && answer.value->contains("data"))
            for (const auto& entry : answer.value->at("data")) talents.push_back(JobResumeModel::initWithDictionary(entry));
        return talents;
    };
    const auto nearby = list("false");
    ASSERT_EQ(nearby.size(), 6u);
    for (size_t i = 0; i < 4; ++i) EXPECT_NE(nearby[i]->resumeid.value_or(0), 0) << i;
    EXPECT_EQ(nearby[4]->name, "阿依古丽·买买提");
    EXPECT_FALSE(nearby[4]->resumeid);
    EXPECT_EQ(nearby[4]->isdate, "true");
    EXPECT_FALSE(nearby[5]->resumeid);
    EXPECT_EQ(nearby[5]->isdate, "false");

    InviteAnswer grabbed;
    proxy->reqJobInviteTalentWithParamReqBlock({nearby[4]}, into(grabbed));
    settle();
    EXPECT_EQ(list("false").size(), 5u);
    const auto got = list("true");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->name, "阿依古丽·买买提");
    EXPECT_EQ(got[0]->cname, "收银员");
    EXPECT_GT(got[0]->robtime.value_or(0), 0);
}

// The share information goes to the share-information service, which gets the ticket.
TEST_F(InviteRequestsTest, ShareInformationRequest) {
    auto share = JobPositionMgrProxy::init();
    std::optional<fd::Value> reply;
    bool success = false;
    share->reqShareInfoReqBlock("5001", [&](const fd::Value& value, bool ok) {
        reply = value;
        success = ok;
    });
    settle();
    const auto sent = requestsTo(peer::PublishInviteService::kSharePath);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(pairValue(sent[0].formPairs(), "infoId", ""), "5001");
    EXPECT_EQ(pairValue(sent[0].formPairs(), "callback", "<absent>"), "");
    EXPECT_EQ(pairValue(sent[0].formPairs(), "from", ""), "dazizede");
    EXPECT_NE(sent[0].header("Cookie").find("UID=10000001"), std::string::npos);
    ASSERT_TRUE(reply);
    EXPECT_TRUE(success);
    EXPECT_EQ(reply->value("errorCode", -1), 0);

    // Another share host is no ticket host unless it is the configured one.
    EXPECT_TRUE(ServiceHosts::shared().isTicketHost(ServiceHosts::shared().shareInfoHost() + "/share/getShareInfo"));
    ServiceHosts::shared().setShareInfoHost("http://share.example.test");
    EXPECT_TRUE(ServiceHosts::shared().isTicketHost("http://share.example.test/share/getShareInfo"));
    EXPECT_FALSE(ServiceHosts::shared().isTicketHost("http://image.example.test/x.png"));
    ServiceHosts::shared().pointAllAt(http.baseUrl());
}
