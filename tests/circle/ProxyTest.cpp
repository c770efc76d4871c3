/*
 * Checks the circle request proxy against a scripted peer: what a call puts into its query, which
 * result codes count as success, what the reply block receives and what is stored afterwards. A
 * test queues a reply where it wants a particular one, starts the call, and turns the main run
 * loop until the block has run. Without a queued reply the peer answers by itself and remembers
 * posts, praises and comments, which the last test relies on. The switch, the stored summary and
 * the time of the last entry request live outside the proxy, so a test that loops over cases must
 * reset them before each one.
 */
#include "CircleFixture.h"

#include "circle/manage/JobCircleManage.h"
#include "circle/net/JobCircleProxy.h"
#include "foundation/Base64.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"

namespace {


// Keeps "the block ran" apart from "the call succeeded"; otherwise a refused call would look the
// same as one that was never answered.
struct Outcome {
    bool called = false;
    fd::Value result;
    bool success = false;
};

}  // namespace

class ProxyTest : public CircleTest {
protected:
    // The block writes through a reference, so the Outcome must stay alive until the reply
    // arrives. call() ensures this by waiting on its own stack frame.
    JobCircleProxy::ReplyBlock into(Outcome& outcome) {
        return [&outcome](const fd::Value& result, bool success) { outcome = {true, result, success}; };
    }
    // Turns an asynchronous call into a plain return value. The wait uses EXPECT because ASSERT
    // needs a function returning void; with no reply the Outcome comes back with success still
    // false, so a test expecting success fails as well.
    Outcome call(const std::function<void(JobCircleProxy::ReplyBlock)>& send) {
        Outcome outcome;
        send(into(outcome));
        EXPECT_TRUE(runUntil([&] { return outcome.called; }));
        return outcome;
    }
    std::shared_ptr<JobCircleProxy> proxy = JobCircleProxy::create();
};

TEST_F(ProxyTest, EntrySummaryIsAskedAtMostEveryFiveMinutes) {
    std::vector<std::shared_ptr<JobMyCircleModel>> summaries;
    auto block = [&](const std::shared_ptr<JobMyCircleModel>& summary, const fd::Value&, bool ok) {
        if (ok) summaries.push_back(summary);
    };
    proxy->getcircleEntryReqBlock(block);
    ASSERT_TRUE(runUntil([&] { return summaries.size() == 1; }));
    auto requests = peer.requestsTo("/tqjob/dynamic/getcircleentry");
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(queryValue(requests[0], "uid"), "4242");
    EXPECT_EQ(queryValue(requests[0], "time"), "0");
    EXPECT_EQ(*summaries[0]->circlename, "北京餐饮招聘圈");
    // Copied now because the next reply may replace the stored summary, and the second request
    // must carry this value. The first request sent 0, as nothing was stored yet.
    const std::string time = *JobCircleManage::getMyJobCircleData()->time;

    // The second call comes 120 s after the first and must stay silent. The extra second and the
    // idle run loop give a wrongly sent request time to reach the peer before the requests are
    // counted.
    clock->advance(120);
    proxy->getcircleEntryReqBlock(block);
    clock->advance(1);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(peer.requestsTo("/tqjob/dynamic/getcircleentry").size(), 1u);

    clock->advance(179);  // 300 s after the first
    proxy->getcircleEntryReqBlock(block);
    ASSERT_TRUE(runUntil([&] { return summaries.size() == 2; }));
    requests = peer.requestsTo("/tqjob/dynamic/getcircleentry");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(queryValue(requests[1], "time"), time);
}

TEST_F(ProxyTest, EntryRepliesAndTheSwitch) {
    const std::string path = "/tqjob/dynamic/getcircleentry";
    // failure is compared only when success is false. An empty switchAfter means the key must
    // still be unset, and summaryKept means the new summary "c" is stored, not the old one.
    struct Case {
        const char* name;
        std::optional<std::string> storedSwitch;
        std::string reply;
        bool success;
        fd::Value failure;
        std::optional<std::string> switchAfter;
        bool summaryKept;
    };
    // A successful answer turns on a switch that is missing or empty but leaves "0" alone. The
    // last row is the subtle one: a result of the wrong type still sets the switch to "1",
    // although the block is told of a failure and the summary is dropped.
    const std::vector<Case> cases = {
        {"-98 with a dictionary", std::nullopt, R"({"resultcode":-98,"result":{"circlename":"c"}})", true, nullptr, "1",
         true},
        {"success leaves an off switch off", "0", R"({"resultcode":0,"result":{"circlename":"c"}})", true, nullptr, "0",
         true},
        {"an empty switch counts as unset", "", R"({"resultcode":0,"result":{"circlename":"c"}})", true, nullptr, "1",
         true},
        {"code 5 with a message", std::nullopt, R"({"resultcode":5,"resultmsg":"关闭"})", false, "关闭", std::nullopt,
         false},
        {"success without result", std::nullopt, R"({"resultcode":0})", false, JobCircleProxy::kNetworkFailure,
         std::nullopt, false},
        {"result not a dictionary", std::nullopt, R"({"resultcode":0,"result":[1]})", false,
         JobCircleProxy::kNetworkFailure, "1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = fd::UserDefaults::standard();
        defaults.removeObjectForKey(JobCircleManage::kSwitchKey);
        if (c.storedSwitch) defaults.setString(JobCircleManage::kSwitchKey, *c.storedSwitch);
        // The old summary serves two checks: its time 5 must appear in the request, and after a
        // failed reply it must be gone instead of lingering as if it were current.
        auto old = JobMyCircleModel::initWithDictionary({{"time", "5"}});
        JobCircleManage::setMyJobCircleData(old.get());
        // Forgets the last entry request. The cases follow each other within the five minutes, so
        // without this the second one would send nothing and the wait would time out.
        JobMemMgr::sharedInstance().circleEnterRequestTime.reset();
        peer.enqueue("GET", path, innerReply(c.reply));
        bool called = false, ok = false;
        fd::Value failure;
        proxy->getcircleEntryReqBlock([&](const std::shared_ptr<JobMyCircleModel>& summary, const fd::Value& f, bool s) {
            called = true, ok = s, failure = f;
            // A summary is handed over exactly when the call succeeds; receivers may rely on
            // either fact to tell the other.
            EXPECT_EQ(summary != nullptr, s);
        });
        ASSERT_TRUE(runUntil([&] { return called; }));
        EXPECT_EQ(queryValue(peer.requests().back(), "time"), "5");
        EXPECT_EQ(ok, c.success);
        if (!c.success) EXPECT_EQ(failure, c.failure);
        EXPECT_EQ(JobCircleManage::getMyJobCircleSwitch(), c.switchAfter);
        auto kept = JobCircleManage::getMyJobCircleData();
        EXPECT_EQ(kept != nullptr, c.summaryKept);
        if (kept) EXPECT_EQ(*kept->circlename, "c");
    }
    // A failed connection leaves no summary either.
    peer.enqueue("GET", path, peer::HttpReply::json("not json", 500));
    JobMemMgr::sharedInstance().circleEnterRequestTime.reset();
    auto old = JobMyCircleModel::initWithDictionary({{"time", "5"}});
    JobCircleManage::setMyJobCircleData(old.get());
    fd::Value failure;
    bool called = false;
    proxy->getcircleEntryReqBlock([&](const auto&, const fd::Value& f, bool) { called = true, failure = f; });
    ASSERT_TRUE(runUntil([&] { return called; }));
    EXPECT_EQ(failure, JobCircleProxy::kNetworkFailure);
    EXPECT_EQ(JobCircleManage::getMyJobCircleData(), nullptr);
}

// The calls do not share one rule for replies. Code -98 is a success for the list but a failure
// for the report and the phone count, and the failure texts differ too, so handling them alike
// would break rows here.
TEST_F(ProxyTest, ReplyRules) {
    const std::string f = JobCircleProxy::listFailure();
    const std::string n = JobCircleProxy::kNetworkFailure;
    struct Case {
        const char* name;
        std::string path;
        std::function<void(JobCircleProxy&, JobCircleProxy::ReplyBlock)> send;
        peer::HttpReply reply;
        bool success;
        fd::Value result;
    };
    // These wrappers give calls with different parameters one signature, so that a row can hold
    // its call as data. The reasons call takes no parameters at all.
    auto list = [](JobCircleProxy& p, auto b) { p.jobCircleListWithParamReqBlock({{"sortid", 1}}, b); };
    auto report = [](JobCircleProxy& p, auto b) { p.jobCircleReportWithParamReqBlock({{"stateid", "1"}}, b); };
    auto calls = [](JobCircleProxy& p, auto b) { p.jobCircleAddCallPhoneNumWithParamReqBlock({{"stateid", "1"}}, b); };
    auto reasons = [](JobCircleProxy& p, auto b) { p.jobCircleReportListWithReqBlock(b); };
    // A server's own message wins over the fixed wording, as in the row that expects "忙". For the
    // phone count, a JSON answer with respCode 7 ends in the network wording, while a plain text
    // reply with status 500 ends in kNoData.
    const std::vector<Case> cases = {
        {"list -98 is success", "/tqjob/dynamic/getcirclelist", list, innerReply(R"({"resultcode":-98,"result":{"data":[]}})"),
         true, {{"data", fd::Value::array()}}},
        {"list refused with message", "/tqjob/dynamic/getcirclelist", list, innerReply(R"({"resultcode":3,"resultmsg":"忙"})"),
         false, "忙"},
        {"list refused without message", "/tqjob/dynamic/getcirclelist", list, innerReply(R"({"resultcode":3})"), false, f},
        {"list success without result", "/tqjob/dynamic/getcirclelist", list, innerReply(R"({"resultcode":0})"), false, f},
        {"list connection failed", "/tqjob/dynamic/getcirclelist", list, peer::HttpReply::text("x", "text/plain", 500),
         false, f},
        {"reasons failed", "/tqjob/report/reson", reasons, innerReply(R"({"resultcode":1})"), false, n},
        {"report -98 is a failure", "/tqjob/report/infocheck", report, innerReply(R"({"resultcode":-98})"), false,
         JobCircleProxy::kReportRefused},
        {"report 0 thanks", "/tqjob/report/infocheck", report, innerReply(R"({"resultcode":0})"), true, JobCircleProxy::kThanks},
        {"call count with server code -3", "/morvel/dynamic/phonehis", calls,
         peer::HttpReply::json(R"({"respCode":7,"respData":""})"), false, n},
        {"call count without data", "/morvel/dynamic/phonehis", calls,
         peer::HttpReply::text("x", "text/plain", 500), false, JobCircleProxy::kNoData},
        {"call count -98 is a failure", "/morvel/dynamic/phonehis", calls, innerReply(R"({"resultcode":-98,"result":{}})"),
         false, n},
        {"call count", "/morvel/dynamic/phonehis", calls, innerReply(R"({"resultcode":0,"result":{"callnum":3}})"), true,
         {{"callnum", 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The path must be the one the row's call really requests; a mismatch would leave the
        // reply in the queue and let the peer answer in its own way.
        peer.enqueue("GET", c.path, c.reply);
        Outcome outcome = call([&](auto block) { c.send(*proxy, block); });
        EXPECT_EQ(outcome.success, c.success);
        EXPECT_EQ(outcome.result, c.result);
    }
}

TEST_F(ProxyTest, ImeiOnlyWhenUsableAndAGoneProxyCallsNothing) {
    // The stored text "(null)" stands for a missing identifier. It must not be sent as if it were
    // one, so the imei key is left out of the query entirely, while "device-1" goes out unchanged.
    for (const char* device : {"(null)", "device-1"}) {
        fd::UserDefaults::standard().setString(fd::DeviceIdentifier::kDefaultsKey, device);
        auto stateid = circle->addOtherPost("x", {}, {});
        Outcome outcome = call([&](auto block) {
            proxy->jobCircleListCommentWithParamReqBlock({{"stateid", stateid}, {"replyuid", "0"}, {"content", "好"}}, block);
        });
        EXPECT_TRUE(outcome.success);
        EXPECT_EQ(queryValue(peer.requests().back(), "imei"), std::string(device) == "(null)" ? "<absent>" : device);
    }

    bool called = false;
    // This proxy is released while its request is under way. Its reply must then be dropped
    // without running the block, since whoever asked may be gone as well.
    auto gone = JobCircleProxy::create();
    gone->jobCircleStateDetailReqBlock({{"stateid", "1"}}, [&](const fd::Value&, bool) { called = true; });
    gone.reset();
    ASSERT_TRUE(peer.waitForRequests(peer.requestCount()));
    // Moving the clock and draining the loop gives a late reply its chance to run the block;
    // checking at once would prove nothing.
    clock->advance(1);
    fd::RunLoop::main().runUntilIdle();
    EXPECT_FALSE(called);
}

TEST_F(ProxyTest, CirclePeerActsForTheTicketsUser) {
    // Publishing with a topic: the list gives the post back with Base64 content.
    Outcome published = call([&](auto block) {
        proxy->publishStatesWithParamReqBlock(
            {{"images", "/userauth/pp/a.jpg"}, {"content", "新店开业"}, {"topic", "餐饮,北京"}, {"cv", "1.0"}}, block);
    });
    ASSERT_TRUE(published.success);
    EXPECT_EQ(queryValue(peer.requests().back(), "uid"), "4242");
    const std::string stateid = published.result["stateid"].get<std::string>();
    // The list is asked from one below the new post's sortid with size 1, which returns that post
    // alone. If the post had sortid 100, the request would carry 99.
    const int64_t sortid = published.result["sortid"].get<int64_t>();
    Outcome one = call([&](auto block) {
        proxy->jobCircleListWithParamReqBlock(
            {{"sortid", sortid - 1}, {"type", "2"}, {"mode", "1"}, {"size", "1"}, {"flag", "ios"}}, block);
    });
    ASSERT_TRUE(one.success);
    ASSERT_EQ(one.result["data"].size(), 1u);
    auto post = JobCircleModel::initWithDictionary(one.result["data"][0]);
    EXPECT_EQ(*post->stateid, stateid);
    EXPECT_EQ(*post->content, "新店开业");
    EXPECT_EQ(*post->ismine, "1");
    EXPECT_EQ(post->topic->size(), 2u);

    // Another user praises and comments; both reach the author's list, once.
    login(5150);
    EXPECT_TRUE(call([&](auto b) { proxy->jobCircleListPraiseWithParamReqBlock({{"stateid", stateid}, {"ispraise", "1"}}, b); })
                    .success);
    EXPECT_TRUE(call([&](auto b) {
                    proxy->jobCircleListCommentWithParamReqBlock(
                        {{"stateid", stateid}, {"replyuid", "0"}, {"content", "恭喜"}}, b);
                }).success);
    // Only its author may delete it.
    Outcome refused = call([&](auto b) { proxy->jobcircleDeleteStateReqBlock({{"stateid", stateid}, {"uid", "4242"}}, b); });
    // The parameters name the author's uid, 4242, but the user logged in is 5150. The login
    // decides, so the deletion is refused.
    EXPECT_FALSE(refused.success);

    login(kUid);
    Outcome mine = call([&](auto b) { proxy->jobCircleUnReadPraiseAndCommentReqBlock(fd::Value::object(), b); });
    ASSERT_TRUE(mine.success);
    // The comment was sent after the praise and comes first: the newest entry leads, with type "1"
    // for the comment and "0" for the praise.
    ASSERT_EQ(mine.result.size(), 2u);
    EXPECT_EQ(mine.result[0]["type"], "1");
    EXPECT_EQ(mine.result[0]["comment"], "恭喜");
    EXPECT_EQ(mine.result[1]["type"], "0");
    // Fetching the list also marks its entries as read, so the same call straight afterwards
    // returns nothing.
    EXPECT_EQ(call([&](auto b) { proxy->jobCircleUnReadPraiseAndCommentReqBlock(fd::Value::object(), b); }).result.size(),
              0u);

    EXPECT_TRUE(call([&](auto b) { proxy->jobcircleDeleteStateReqBlock({{"stateid", stateid}}, b); }).success);
    Outcome detail = call([&](auto b) { proxy->jobCircleStateDetailReqBlock({{"stateid", stateid}}, b); });
    ASSERT_TRUE(detail.success);
    // A deleted post is no error for the detail call: it succeeds and says so in isexist, which
    // callers have to check themselves.
    EXPECT_EQ(detail.result["isexist"], false);

    // Topics and report reasons.
    auto topics = JobTopicProxy::create();
    Outcome hot = call([&](auto b) { topics->getTopicList(b); });
    ASSERT_TRUE(hot.success);
    EXPECT_FALSE(hot.result["topiclist"].empty());
    Outcome reasons = call([&](auto b) { proxy->jobCircleReportListWithReqBlock(b); });
    ASSERT_TRUE(reasons.success);
    EXPECT_EQ(reasons.result["reasonAry"][0]["id"], 1);
}
