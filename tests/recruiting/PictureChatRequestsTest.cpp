/*
 * Checks the requests and replies of the picture-chat and preferred-seeker proxies without a
 * screen. A test scripts a reply on the fixture's http peer, calls a proxy, waits until the block
 * or the delegate has answered, then compares the answer and the parameters sent. Block-style
 * calls go through a helper that turns the callback into a returned value; delegate calls are
 * recorded by a listener whose growing call list marks progress. Replies must be scripted before
 * the call, and so must the shared IMMemMgr state, such as the guest flag and the coordinate,
 * because the request depends on it.
 */
#include "PictureChatFixture.h"
#include "tests/support/Nowhere.h"
#include "net/ServiceHosts.h"

#include "hub/picturechat/JobSeePictureChatProxy.h"
#include "resumes/prefer/JobPreferProxy.h"
#include "peers/http/resumes/PreferSeekerService.h"

namespace {

peer::HttpReply pictureJson(const std::string& body) { return peer::HttpReply::json(body); }

// Records delegate callbacks as short strings, so one comparison shows both which callback came
// and, for a list error, its message. The list and result successes share one store for the
// records.
class PreferListener : public JobPreferProxyDelegate {
public:
    void reqPreferListSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) override {
        calls.push_back("list");
        got = resumes;
    }
    void reqPreferListError(const std::string& message) override { calls.push_back("list error: " + message); }
    void reqPreferResultSuccess(const std::vector<std::shared_ptr<JobResumeModel>>& resumes) override {
        calls.push_back("result");
        got = resumes;
    }
    void reqPreferResultError() override { calls.push_back("result error"); }
    // Also the progress counter: a test waits for the next size, so each proxy call has to add
    // exactly one entry.
    std::vector<std::string> calls;
    // Holds the records of the latest success only; an error callback leaves the earlier ones in
    // place.
    std::vector<std::shared_ptr<JobResumeModel>> got;
};

}  // namespace

class PictureChatRequestsTest : public PictureChatTest {
protected:
    // Makes a block-style request look synchronous. The callback writes into a local through a
    // reference, so it has to arrive before this returns; settle waits on the flag that the
    // callback sets.
    PictureChatAnswer ask(const std::function<void(JobSeePictureChatProxy::Block)>& call) {
        PictureChatAnswer answer;
        call([&answer](const std::any& result, bool success) {
            answer.called = true;
            answer.success = success;
            answer.result = result;
        });
        settle([&] { return answer.called; });
        return answer;
    }
    PictureChatAnswer askList() {
        return ask([this](auto block) { proxy->requestSeePictureChatdatasWithPageSucceed(1, block); });
    }
    std::shared_ptr<JobSeePictureChatProxy> proxy = JobSeePictureChatProxy::create();
};

TEST_F(PictureChatRequestsTest, TheListGoesToTheUsersHostOrTheGuestsWithTheCoordinate) {
    struct Case {
        bool guest;
        double latitude, longitude;
        const char *path, *pagesize, *latitudeText, *longitudeText;
    };
    // A coordinate of 0 counts as unknown: the user's request then sends empty texts, the guest's
    // sends "0". Known values go out with six decimals, so 39.9 becomes "39.900000". Each axis is
    // judged by itself: in the last case the longitude -1 turns into "0" while the latitude is
    // still sent.
    const Case cases[] = {
        {false, 0, 0, JobSeePictureChatProxy::kListPath, "50", "", ""},
        {true, 0, 0, JobSeePictureChatProxy::kGuestListPath, "20", "0", "0"},
        {false, 39.9, 116.4, JobSeePictureChatProxy::kListPath, "50", "39.900000", "116.400000"},
        {true, 39.9, -1, JobSeePictureChatProxy::kGuestListPath, "20", "39.900000", "0"},
    };
    // Registered once with on, these two replies serve the whole loop; a reply that is enqueued is
    // meant for a single request.
    http.on("GET", JobSeePictureChatProxy::kListPath, pictureJson(R"({"resultcode":0,"result":{"data":[]}})"));
    http.on("GET", JobSeePictureChatProxy::kGuestListPath, pictureJson(R"({"respCode":0,"respData":{"result":{"data":[]}}})"));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.latitudeText);
        // The log must start empty in each pass, since the same path comes up twice in the table
        // and exactly one request is expected below.
        http.clearRequests();
        IMMemMgr::sharedInstance().bFreeLogin = c.guest;
        IMMemMgr::sharedInstance().curCoordinate = {c.latitude, c.longitude};
        auto answer = ask([this](auto block) { proxy->requestSeePictureChatdatasWithPageSucceed(3, block); });
        EXPECT_TRUE(answer.success);
        // Looking under the expected path also proves the choice of host path: a request sent to
        // the other one would leave this count at 0.
        ASSERT_EQ(http.requestsTo(c.path).size(), 1u);
        EXPECT_EQ(http.requestsTo(c.path)[0].method, "GET");
        EXPECT_EQ(sentValue(c.path, "index"), "3");
        EXPECT_EQ(sentValue(c.path, "pagesize"), c.pagesize);
        EXPECT_EQ(sentValue(c.path, "latitude"), c.latitudeText);
        EXPECT_EQ(sentValue(c.path, "longitude"), c.longitudeText);
    }
}

TEST_F(PictureChatRequestsTest, ListRepliesBecomeRecordsOrAText) {
    struct Case {
        bool guest;
        const char* reply;
        bool success;
        const char* text;  // nullptr: records
        size_t count;
    };
    // An empty data array is a success with no records, but a result without data is a data error.
    // A code of 0 with no result falls back to the network text even though a message came, while
    // a refusal shows its own message if it has one. For guests respData may be an object or a
    // string holding JSON; both forms must give records.
    const Case cases[] = {
        {false, R"({"resultcode":0,"result":{"data":[{"id":20000101,"name":"王小燕","rid":5101},{"id":"20000102","name":"张伟"}]}})",
         true, nullptr, 2},
        {false, R"({"resultcode":0,"result":{"data":[]}})", true, nullptr, 0},
        {false, R"({"resultcode":0,"result":{"total":3}})", false, "数据错误", 0},
        {false, R"({"resultcode":0,"resultmsg":"ok"})", false, "网络有问题，请稍后重试", 0},
        {false, R"({"resultcode":7,"resultmsg":"请先登录"})", false, "请先登录", 0},
        {false, R"({"resultcode":7})", false, "网络有问题，请稍后重试", 0},
        {false, R"({"nothing":1})", false, "网络有问题，请稍后重试", 0},
        // A guest's result holds the result.
        {true, R"({"respCode":0,"respData":{"result":{"data":[{"id":20000103,"name":"欧阳明月小姐"}]}}})", true, nullptr, 1},
        {true, R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":{\"data\":[{\"id\":7}]}}"})", true, nullptr, 1},
        {true, R"({"respCode":1,"respData":"","errMsg":"忙"})", false, "网络有问题，请稍后重试", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        IMMemMgr::sharedInstance().bFreeLogin = c.guest;
        // The path must match the guest flag set just before, or the proxy would ask where no
        // reply is waiting.
        http.enqueue("GET", c.guest ? JobSeePictureChatProxy::kGuestListPath : JobSeePictureChatProxy::kListPath,
                     pictureJson(c.reply));
        auto answer = askList();
        ASSERT_TRUE(answer.called);
        EXPECT_EQ(answer.success, c.success);
        if (c.text) {
            EXPECT_EQ(answer.text(), c.text);
            continue;
        }
        // The pointer form of any_cast gives null on another type, so a text arriving instead of
        // records fails the next check rather than throwing.
        const auto* resumes = std::any_cast<JobSeePictureChatProxy::Resumes>(&answer.result);
        ASSERT_TRUE(resumes);
        EXPECT_EQ(resumes->size(), c.count);
    }
    // The record's user id is the element's "id".
    IMMemMgr::sharedInstance().bFreeLogin = false;
    // Reuses the first case's reply to look inside the records. One id is a number and the other a
    // string; both must end up as string uids.
    http.enqueue("GET", JobSeePictureChatProxy::kListPath, pictureJson(cases[0].reply));
    auto answer = askList();
    // Refers into answer.result, so answer has to stay alive while the records are read.
    const auto& resumes = std::any_cast<const JobSeePictureChatProxy::Resumes&>(answer.result);
    ASSERT_EQ(resumes.size(), 2u);
    EXPECT_EQ(resumes[0]->uid, "20000101");
    EXPECT_EQ(resumes[0]->name, "王小燕");
    EXPECT_EQ(resumes[0]->rid, 5101);
    EXPECT_EQ(resumes[1]->uid, "20000102");
}

TEST_F(PictureChatRequestsTest, AGreetingHandsOverTheReplyEvenWhenRefusedWithAMessage) {
    struct Case {
        const char* reply;
        bool success;
        const char* text;  // nullptr: the reply itself
    };
    // Success here means that there is a reply worth showing, not that the greeting was accepted:
    // code 3 with a message still succeeds, and the caller must read the code itself. Without a
    // message code 3 becomes the network text, as does a reply that is an array instead of an
    // object.
    const Case cases[] = {
        {R"({"resultcode":0,"resultmsg":"成功"})", true, nullptr},
        {R"({"resultcode":3,"resultmsg":"请先发布招聘信息"})", true, nullptr},
        {R"({"resultcode":3})", false, "网络有问题，请稍后重试"},
        {R"([1,2])", false, "网络有问题，请稍后重试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        http.clearRequests();
        http.enqueue("GET", JobSeePictureChatProxy::kHiPath, pictureJson(c.reply));
        auto answer = ask([this](auto block) {
            proxy->requestHiWithUidRidValidpositionSucceed(std::string("20000101"), std::string("5101"), "1", block);
        });
        EXPECT_EQ(answer.success, c.success);
        if (c.text) {
            EXPECT_EQ(answer.text(), c.text);
            continue;
        }
        const auto* reply = std::any_cast<fd::Value>(&answer.result);
        ASSERT_TRUE(reply);
        // The whole parsed reply is handed over, code and message included, not just a part of it.
        EXPECT_EQ(*reply, fd::Value::parse(c.reply));
        EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "ruserid"), "20000101");
        EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "resumeid"), "5101");
        EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "validposition"), "1");
    }
    // Missing ids go as "0".
    http.clearRequests();
    http.enqueue("GET", JobSeePictureChatProxy::kHiPath, pictureJson(R"({"resultcode":0})"));
    // The answer is ignored because only the sent parameters matter here. An empty validposition
    // stays empty, unlike the missing ids.
    ask([this](auto block) { proxy->requestHiWithUidRidValidpositionSucceed(std::nullopt, std::nullopt, "", block); });
    EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "ruserid"), "0");
    EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "resumeid"), "0");
    EXPECT_EQ(sentValue(JobSeePictureChatProxy::kHiPath, "validposition"), "");
}

TEST_F(PictureChatRequestsTest, TheGreetedListHandsOverItsResult) {
    struct Case {
        const char* reply;
        bool success;
        const char* text;
    };
    // Unlike a greeting, a refusal is a failure here even when it has a message; the message then
    // becomes the text. Code 0 without a result also fails, with the network text.
    const Case cases[] = {
        {R"({"resultcode":0,"result":[{"uid":"20000101","name":"王小燕"}]})", true, nullptr},
        {R"({"resultcode":2,"resultmsg":"暂无数据"})", false, "暂无数据"},
        {R"({"resultcode":2})", false, "网络有问题，请稍后重试"},
        {R"({"resultcode":0})", false, "网络有问题，请稍后重试"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        http.enqueue("GET", JobSeePictureChatProxy::kAlreadyPath, pictureJson(c.reply));
        auto answer = ask([this](auto block) { proxy->requestAlreadyChatListWithsucccess(block); });
        EXPECT_EQ(answer.success, c.success);
        // On success only the value under "result" is handed over, so the expected side is cut out
        // of the same reply.
        if (c.text)
            EXPECT_EQ(answer.text(), c.text);
        else
            EXPECT_EQ(std::any_cast<fd::Value>(answer.result), fd::Value::parse(c.reply)["result"]);
    }
}

TEST_F(PictureChatRequestsTest, AFailedConnectionGivesTheNetworkText) {
    // Redirects the hosts before the call, so the request cannot reach the peer and no reply has
    // to be scripted.
    ServiceHosts::shared().pointAllAt(kNowhere);
    auto answer = ask([this](auto block) { proxy->requestAlreadyChatListWithsucccess(block); });
    EXPECT_FALSE(answer.success);
    EXPECT_EQ(answer.text(), "网络有问题，请稍后重试");
}

TEST_F(PictureChatRequestsTest, PreferredSeekersAreSelectedUnlessPushedAndOffersCarryTheUser) {
    auto prefer = JobPreferProxy::create();
    auto listener = std::make_shared<PreferListener>();
    prefer->delegate = listener;
    http.enqueue("GET", JobPreferProxy::kListPath,
                 pictureJson(R"({"respCode":0,"respData":"{\"resultcode\":0,\"result\":[{\"uid\":\"31\",\"name\":\"甲\",\"ispush\":0},{\"uid\":\"32\",\"name\":\"乙\",\"ispush\":1},{\"uid\":\"33\",\"name\":\"丙\"}]}"})"));
    // A job id of "0" stands for no job: infoid is expected to be left out of the request
    // altogether.
    prefer->reqPreferListWithJobId(std::string("0"));
    settle([&] { return !listener->calls.empty(); });
    EXPECT_EQ(sentValue(JobPreferProxy::kListPath, "infoid"), "<absent>");
    EXPECT_EQ(sentValue(JobPreferProxy::kListPath, "v"), "1");
    ASSERT_EQ(listener->calls, std::vector<std::string>{"list"});
    ASSERT_EQ(listener->got.size(), 3u);
    // ispush 0 and a missing ispush both preselect the seeker; ispush 1, as for the second one,
    // leaves it unselected.
    EXPECT_TRUE(listener->got[0]->isSelected);
    EXPECT_FALSE(listener->got[1]->isSelected);
    EXPECT_TRUE(listener->got[2]->isSelected);

    // A refusal inside respData counts as well: respCode is 0, but the inner code 1 leads to the
    // error callback with a fixed text.
    http.enqueue("GET", JobPreferProxy::kListPath, pictureJson(R"({"respCode":0,"respData":"{\"resultcode\":1}"})"));
    prefer->reqPreferListWithJobId(std::string("88"));
    settle([&] { return listener->calls.size() == 2; });
    // The log was not cleared, so index 1 picks the second list request.
    EXPECT_EQ(sentValue(JobPreferProxy::kListPath, "infoid", 1), "88");
    EXPECT_EQ(listener->calls.back(), "list error: 加载数据失败，请稍后重试");

    http.enqueue("POST", JobPreferProxy::kResultPath,
                 pictureJson(R"({"respCode":0,"respData":[{"uid":31,"name":"甲","ispush":1}]})"));
    prefer->reqPreferResultWithUids(std::string("31,33"));
    settle([&] { return listener->calls.size() == 3; });
    // The call passes only the offered ids; the proxy has to add the current user as from_uid
    // itself.
    EXPECT_EQ(sentValue(JobPreferProxy::kResultPath, "from_uid"), "700");
    EXPECT_EQ(sentValue(JobPreferProxy::kResultPath, "to_uids"), "31,33");
    EXPECT_EQ(listener->calls.back(), "result");
    ASSERT_EQ(listener->got.size(), 1u);
    EXPECT_EQ(listener->got[0]->uid, "31");
    // The reply says ispush 1, yet the record from a result answer is expected to keep 0. In a
    // list answer the same field decides the selection.
    EXPECT_EQ(listener->got[0]->ispush, 0);

    http.enqueue("POST", JobPreferProxy::kResultPath, pictureJson(R"({"respCode":5,"respData":""})"));
    prefer->reqPreferResultWithUids(std::string("31"));
    settle([&] { return listener->calls.size() == 4; });
    EXPECT_EQ(listener->calls.back(), "result error");
}

TEST_F(PictureChatRequestsTest, TheLocalPeerMarksOfferedSeekersForTheTicketsUser) {
    peer::PreferSeekerService service;
    service.install(http);
    // Set before the first request, so that both listings and the offer run under the same ticket.
    IMMemMgr::sharedInstance().userPPU = std::string("PPU=\"UID=700&TK=t1\";");
    auto prefer = JobPreferProxy::create();
    auto listener = std::make_shared<PreferListener>();
    prefer->delegate = listener;
    prefer->reqPreferListWithJobId(std::nullopt);
    settle([&] { return listener->calls.size() == 1; });
    ASSERT_EQ(listener->calls.back(), "list");
    ASSERT_FALSE(listener->got.empty());
    // Copied out because the next success replaces got, while the id is still needed for the last
    // comparison.
    const std::string first = listener->got[0]->uid.value_or("");
    EXPECT_TRUE(listener->got[0]->isSelected);

    prefer->reqPreferResultWithUids(first);
    settle([&] { return listener->calls.size() == 2; });
    EXPECT_EQ(listener->calls.back(), "result");
    // Listing again shows that the offer was kept by the service: the same seeker comes first but
    // is no longer preselected.
    prefer->reqPreferListWithJobId(std::nullopt);
    settle([&] { return listener->calls.size() == 3; });
    ASSERT_FALSE(listener->got.empty());
    EXPECT_EQ(listener->got[0]->uid, first);
    EXPECT_FALSE(listener->got[0]->isSelected);
}
