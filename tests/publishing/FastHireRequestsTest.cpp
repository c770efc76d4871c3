#include "PublishFixture.h"

#include "peers/http/publishing/FastHireService.h"
#include "publishing/jobdata/JobFastHirePublishModel.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"

#include "tests/support/PairValue.h"

#include <nlohmann/json.hpp>

namespace {

// What one block was called with, and how often.
struct FastHireAnswer {
    fd::Value result;
    bool success = false;
    int calls = 0;
};

class FastHireRequestsTest : public PublishTest {
protected:
    void SetUp() override {
        PublishTest::SetUp();
        fastHire = std::make_unique<peer::FastHireService>(*publish);
        fastHire->install(http);
    }
    static JobFastRecruitProxy::Block into(FastHireAnswer& answer) {
        return [&answer](const fd::Value& result, bool success) {
            answer.result = result;
            answer.success = success;
            ++answer.calls;
        };
    }
    // The query of the last request to a path of the fast-hire host.
    std::vector<std::pair<std::string, std::string>> lastQuery(const std::string& path) const {
        auto sent = requestsTo("/" + path);
        return sent.empty() ? std::vector<std::pair<std::string, std::string>>{} : sent.back().queryPairs();
    }
    static bool has(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key) {
        return pairValue(pairs, key, "<absent>") != "<absent>";
    }

    std::unique_ptr<peer::FastHireService> fastHire;
    std::shared_ptr<JobFastRecruitProxy> proxy = std::make_shared<JobFastRecruitProxy>();
};

}  // namespace

// Success is "resultcode" 0 or -98 with a "result"; everything else reaches the block as a text
// (or null for a refusal without "resultmsg") and false, once.
TEST_F(FastHireRequestsTest, RepliesReachTheBlockOnce) {
    struct Case {
        const char* name;
        peer::HttpReply reply;
        fd::Value result;
        bool success;
    };
    const Case cases[] = {
        {"-98 with result", peer::HttpReply::json(R"({"resultcode":-98,"resultmsg":"","result":[{"question":"q","type":1}]})"),
         fd::Value::parse(R"([{"question":"q","type":1}])"), true},
        {"code as text", peer::HttpReply::json(R"({"resultcode":"0","result":{"n":1}})"), fd::Value{{"n", 1}}, true},
        {"0 without result", peer::HttpReply::json(R"({"resultcode":0,"resultmsg":"成功"})"), fd::Value("网络有问题，请稍后重试"),
         false},
        {"refusal", peer::HttpReply::json(R"({"resultcode":7,"resultmsg":"未购买服务","result":{}})"), fd::Value("未购买服务"),
         false},
        {"refusal without message", peer::HttpReply::json(R"({"resultcode":7,"result":{}})"), fd::Value(), false},
        {"both codes set", peer::HttpReply::json(R"({"resultcode":3,"respCode":2,"errMsg":"服务器忙"})"), fd::Value("服务器忙"),
         false},
        {"no code", peer::HttpReply::json(R"({"result":{}})"), fd::Value("解析数据失败：返回数据错误"), false},
    };
    for (const auto& c : cases) {
        http.enqueue("GET", "/getquestionlist", c.reply);
        FastHireAnswer answer;
        proxy->getInterviewQuestionWithJobidReqBlock(std::string("2201"), into(answer));
        settle();
        EXPECT_EQ(answer.calls, 1) << c.name;
        EXPECT_EQ(answer.success, c.success) << c.name;
        EXPECT_EQ(answer.result, c.result) << c.name;
    }
    // A failed connection: a text to show, never an empty one.
    http.enqueue("GET", "/getquestionlist", peer::HttpReply::text("", "text/plain", 500));
    FastHireAnswer failed;
    proxy->getInterviewQuestionWithJobidReqBlock(std::string("2201"), into(failed));
    settle();
    ASSERT_EQ(failed.calls, 1);
    EXPECT_FALSE(failed.success);
    ASSERT_TRUE(failed.result.is_string());
    EXPECT_FALSE(failed.result.get<std::string>().empty());
    EXPECT_EQ(proxy->interviewQuestionUrl, http.baseUrl() + "/getquestionlist");
}

// "uid" goes only while someone is logged in; the caller's values go under the request's own
// names, missing ones as the request wants them.
TEST_F(FastHireRequestsTest, ParametersFollowTheUserAndTheCaller) {
    const fd::Value invitation{{"cityid", 1},          {"localid", "12"},     {"circleid", "120"}, {"cityname", "北京"},
                               {"phone", "13800138000"}, {"contactperson", "王"}, {"latitude", 39.9}, {"infoid", 60000007},
                               {"did", "d-1"},          {"datetime", "2026-12-16 10:00"}};
    for (bool loggedIn : {true, false}) {
        SCOPED_TRACE(loggedIn ? "logged in" : "nobody");
        if (!loggedIn) IMMemMgr::sharedInstance().uid.set(std::nullopt);
        FastHireAnswer ignored;
        proxy->getInterviewEntryReqBlock(into(ignored));
        proxy->getInterviewListWithJidIsInvitePageReqBlock(std::nullopt, std::nullopt, 0, into(ignored));
        proxy->getInterviewQuestionWithJobidReqBlock(std::string("2201"), into(ignored));
        proxy->getFastJobList(into(ignored));
        proxy->getInvitationDataReqBlock(std::string("555"), into(ignored));
        proxy->sendInterviewInvitationReqBlock(invitation, into(ignored));
        proxy->sendNotInterviewWithDidReqBlock(std::string("d-9"), into(ignored));
        proxy->ringUpWithSrcDstReqBlock(std::string("010"), std::string("138"), into(ignored));
        proxy->cancelFreePhoneWithRequestIdCallIdReqBlock(std::string("r"), std::string("c"), into(ignored));
        settle();
        const std::string uid = loggedIn ? std::to_string(kDemoUid) : "<absent>";
        // (The client adds the user's "uid" to every request of its own, so the requests
        // without one carry it too while someone is logged in.)
        for (const char* path : {"quickrecruitenter", "getinterviewerlist", "getjoblist", "getinvitationdata",
                                 "sendinterviewinvitation", "laidian/call", "laidian/cancel", "getquestionlist",
                                 "notInterview"})
            EXPECT_EQ(pairValue(lastQuery(path), "uid", "<absent>"), uid) << path;
    }
    for (const auto& sent : http.requests()) EXPECT_EQ(sent.method, "GET") << sent.path;

    auto list = lastQuery("getinterviewerlist");
    EXPECT_EQ(pairValue(list, "page"), "0");
    EXPECT_EQ(pairValue(list, "pagesize"), "20");
    EXPECT_FALSE(has(list, "jobid"));
    EXPECT_FALSE(has(list, "isinvite"));
    FastHireAnswer ignored;
    proxy->getInterviewListWithJidIsInvitePageReqBlock(std::string("77"), std::string("1"), 3, into(ignored));
    settle();
    list = lastQuery("getinterviewerlist");
    EXPECT_EQ(pairValue(list, "jobid"), "77");
    EXPECT_EQ(pairValue(list, "isinvite"), "1");
    EXPECT_EQ(pairValue(list, "page"), "3");

    EXPECT_EQ(pairValue(lastQuery("getquestionlist"), "cateid"), "2201");
    EXPECT_EQ(pairValue(lastQuery("notInterview"), "did"), "d-9");
    EXPECT_EQ(pairValue(lastQuery("getinvitationdata"), "ruserid"), "555");
    const auto call = lastQuery("laidian/call");
    EXPECT_EQ(pairValue(call, "src"), "010");
    EXPECT_EQ(pairValue(call, "dst"), "138");

    const auto sent = lastQuery("sendinterviewinvitation");
    EXPECT_EQ(pairValue(sent, " jid", "<absent>"), "60000007");
    EXPECT_FALSE(has(sent, "jid"));
    const std::pair<const char*, const char*> expected[] = {
        {"cityid", "1"},     {"localid", "12"},    {"sqid", "120"},  {"cityname", "北京"},        {"localname", ""},
        {"sqname", ""},      {"phone", "13800138000"}, {"contact", "王"}, {"latitude", "39.9"}, {"longitude", ""},
        {"address", ""},     {"did", "d-1"},       {"time", ""},     {"datetime", "2026-12-16 10:00"},
    };
    for (const auto& [key, value] : expected) EXPECT_EQ(pairValue(sent, key, "<absent>"), value) << key;
}

// A fast-hire publication sends the record's fields that are set and spends that many of the
// user's orders, which the can-publish check then shows; too many are refused.
TEST_F(FastHireRequestsTest, PublishingSpendsOrders) {
    const std::string jobid = publish->addVacancy(kDemoUid, {"", "服务员", "接待客人", "3", "2000-3000元"});
    publish->setOrders(kDemoUid, 3);
    JobFastHirePublishModel record;
    record.uid = kDemoUid;
    record.sourcetype = 2;
    record.jobid = std::stoi(jobid);
    record.jobtitle = std::string("服务员");
    record.jobinfo = std::string("接待客人");
    record.salid = std::string("3");
    record.questions = std::string();
    record.ordernumber = 2;

    FastHireAnswer first;
    proxy->fastHirePublishReqBlock(record, into(first));
    settle();
    EXPECT_TRUE(first.success) << first.result.dump();
    auto query = lastQuery("zvpublish");
    EXPECT_EQ(pairValue(query, "jobid"), jobid);
    EXPECT_EQ(pairValue(query, "uid"), std::to_string(kDemoUid));
    EXPECT_EQ(pairValue(query, "sourcetype"), "2");
    EXPECT_EQ(pairValue(query, "jobtitle"), "服务员");
    EXPECT_EQ(pairValue(query, "salid"), "3");
    EXPECT_EQ(pairValue(query, "ordernumber"), "2");
    EXPECT_EQ(pairValue(query, "questions", "<absent>"), "");
    EXPECT_FALSE(has(query, "welfareid"));
    ASSERT_EQ(fastHire->publications().size(), 1u);
    EXPECT_EQ(fastHire->publications()[0].ordernumber, 2);

    FastHireAnswer tooMany;
    record.welfareid = std::string("1|3");
    proxy->fastHirePublishReqBlock(record, into(tooMany));
    settle();
    EXPECT_FALSE(tooMany.success);
    EXPECT_EQ(tooMany.result, fd::Value("您的Zvell面试次数不足"));
    EXPECT_EQ(pairValue(lastQuery("zvpublish"), "welfareid"), "1|3");

    FastHireAnswer last;
    record.ordernumber = 1;
    proxy->fastHirePublishReqBlock(record, into(last));
    settle();
    EXPECT_TRUE(last.success);
    EXPECT_EQ(fastHire->publications().size(), 2u);
    EXPECT_EQ(publish->spendOrders(kDemoUid, 0), 0);
}

// Requests on one proxy overlap without mixing their blocks; a reply that comes after its proxy
// is gone calls nothing.
TEST_F(FastHireRequestsTest, OverlappingRequestsAndALateReply) {
    fastHire->setInterviewCandidate(kDemoUid, {{"name", "张伟"}, {"age", 25}});
    peer::HttpReply held = peer::HttpReply::json(R"({"resultcode":0,"result":{"name":"李娜"}})");
    held.hold = true;
    http.enqueue("GET", "/quickrecruitenter", held);
    const size_t before = http.requestCount();
    FastHireAnswer late;
    auto gone = std::make_shared<JobFastRecruitProxy>();
    gone->getInterviewEntryReqBlock(into(late));
    ASSERT_TRUE(http.waitForRequests(before + 1));

    FastHireAnswer entry, questions, call;
    proxy->getInterviewEntryReqBlock(into(entry));
    proxy->getInterviewQuestionWithJobidReqBlock(std::string("2201"), into(questions));
    proxy->ringUpWithSrcDstReqBlock(std::string("01088886666"), std::string("13800138000"), into(call));
    fd::RunLoop::main().runUntil([&] { return entry.calls && questions.calls && call.calls; }, 10);
    EXPECT_EQ(entry.result.value("name", ""), "张伟");
    EXPECT_TRUE(questions.result.is_array());
    EXPECT_FALSE(questions.result.empty());
    EXPECT_TRUE(call.result.contains("requestId"));
    EXPECT_TRUE(call.result.contains("callId"));

    gone.reset();
    http.releaseHeld();
    settle();
    EXPECT_EQ(late.calls, 0);
    EXPECT_EQ(entry.calls + questions.calls + call.calls, 3);
}
