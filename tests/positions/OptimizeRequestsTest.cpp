/*
 * Runs the optimisation proxies against a fake HTTP peer and checks what they send and what they
 * report, then checks the observable state model by itself. A test either queues fixed replies or
 * installs OptimizeService, starts a proxy, lets settle() play out the traffic, and compares the
 * sent requests and the recorder's lines with the expected ones. The recorder turns a delegate
 * call into one string, so a single vector comparison covers content, count and order together.
 */
#include "tests/positions/PositionsFixture.h"

#include "peers/http/publishing/OptimizeService.h"
#include "positions/optimize/JobBatchdoOptimizedProxy.h"
#include "positions/optimize/JobOptimizeGlobalDataModel.h"
#include "positions/optimize/JobOptimizedItemsProxy.h"
#include "positions/optimize/JobYesterdaydataProxy.h"

#include <nlohmann/json.hpp>

namespace {

// What the optimisation proxies told their delegate, in order.
struct OptimizeRecorder : JobOptimizeditemsDelegate, JobBatchdooptimizedDelegate, JobYesterdaydataDelegate {
    // One entry per delegate call. A test that runs several scenarios clears it in between, or
    // lets the lines add up and compares them all at the end.
    std::vector<std::string> events;
    JobOptimizeItemsByType items;

    // A kind with an empty list still prints its own " 2:", so an empty kind can be told from one
    // that was never delivered.
    void requestOnSuccess(const JobOptimizeItemsByType& got) override {
        items = got;
        std::string line = "items";
        for (const auto& [type, list] : got) {
            line += " " + type + ":";
            for (const auto& p : list) line += "[" + p->pid + " " + p->title + "]";
        }
        events.push_back(line);
    }
    void requestOnFailure(const std::string& message) override { events.push_back("failure " + message); }
    // The positions acted on are printed as JSON, so strings and objects stay distinguishable. "
    // unset" means the row never got a list, which differs from an empty list, printed as "[]".
    void requestOnSuccess(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) override {
        events.push_back("row " + row->type + (row->disposeOptimizeItems ? " " + fd::Value(*row->disposeOptimizeItems).dump()
                                                                          : std::string(" unset")));
    }
    // dump() keeps the JSON type visible: the number 35 prints as 35 and the string "4" prints
    // with its quotes.
    void yesterdaydataRequestOnSuccessAndDelivernums(const fd::Value& views, const fd::Value& applications) override {
        events.push_back("yesterday " + views.dump() + " " + applications.dump());
    }
    void yesterdaydataRequestOnFailure(const std::string& message) override { events.push_back("yesterday failure " + message); }
};

// The recruiting request base's envelope around a reply dictionary.
peer::HttpReply optimizeReply(const std::string& inner) {
    // `inner` goes in as a string, not as parsed JSON, so respData carries escaped JSON text:
    // {"a":1} is sent as "{\"a\":1}" and has to be parsed a second time by the receiver.
    return peer::HttpReply::json(nlohmann::json{{"respCode", 0}, {"respData", inner}}.dump());
}

// The ids are taken by value so that each can be moved into its model. All positions get the title
// "t", since the batch tests look only at ids and type.
std::shared_ptr<JobOptimizeCourseViewCellData> optimizeRow(const std::string& type, std::vector<std::string> ids) {
    auto row = std::make_shared<JobOptimizeCourseViewCellData>();
    row->type = type;
    for (auto& id : ids) row->optimizeItems.push_back(std::make_shared<JobOptimizePositionDataModel>(
                             JobOptimizePositionDataModel{std::move(id), "t"}));
    return row;
}

}  // namespace

class OptimizeRequestsTest : public PositionsTest {
protected:
    // Gives the "type" values in the order the requests were made, repeats included. Comparing it
    // with a list therefore checks both which kinds were asked and their order.
    std::vector<std::string> typesAsked() const {
        std::vector<std::string> out;
        for (const auto& r : http.requestsTo(peer::OptimizeService::kItemsPath))
            for (const auto& [k, v] : r.queryPairs())
                if (k == "type") out.push_back(v);
        return out;
    }
    // The fields of the last request to the path, without the client's common "uid".
    std::vector<std::pair<std::string, std::string>> sentFields(const std::string& path) const {
        // Keeps the order in which lastSent() gives the fields, so a comparison also fails on an
        // extra, missing or reordered field.
        std::vector<std::pair<std::string, std::string>> out;
        for (auto& pair : lastSent(path))
            if (pair.first != "uid") out.push_back(pair);
        return out;
    }
    // gtest builds a new fixture for each test, so no lines carry over from one test to another.
    std::shared_ptr<OptimizeRecorder> recorder = std::make_shared<OptimizeRecorder>();
};

// An ordinary account asks only for type "0". A member asks for "1", "2" and "3", each after the
// reply to the one before, and the delegate hears once, with all kinds together.
TEST_F(OptimizeRequestsTest, TheCheckAsksOneKindForAnOrdinaryAccountAndThreeInTurnForAVip) {
    struct Case {
        bool vip;
        std::vector<std::string> types;
        std::string answer;
    };
    const std::vector<Case> cases = {
        {false, {"0"}, "items 0:[30001 服务员][30002 收银员][30003 厨师]"},
        {true, {"1", "2", "3"}, "items 1:[30101 服务员][30102 收银员][30103 厨师][30104 保洁][30105 配菜][30106 传菜员]"
                                "[30107 店长][30108 导购][30109 前台][30110 保安][30111 司机][30112 仓管] 2:[30201 服务员]"
                                "[30202 收银员] 3:[30301 服务员]"},
    };
    peer::OptimizeService service;
    service.install(http);
    for (const auto& c : cases) {
        // Set before the proxy starts, because the kinds it asks for depend on the account. The
        // requests and lines of the previous case are cleared for the same reason: both cases
        // share one peer and one recorder.
        IMMemMgr::sharedInstance().zpVipInfo->isvip = c.vip ? 1 : 0;
        http.clearRequests();
        recorder->events.clear();
        auto proxy = JobOptimizedItemsProxy::init();
        proxy->setOptimizeditemsDelegate(recorder);
        proxy->getOptimizeditems();
        // One request at a time: only the first is out before its reply.
        EXPECT_EQ(HttpTransport::shared().runningCount() - runningBefore(), 1u);
        // Plays the whole chain: for a member the reply to "1" brings out "2", and its reply
        // brings out "3".
        settle();
        EXPECT_EQ(typesAsked(), c.types) << c.vip;
        EXPECT_EQ(recorder->events, std::vector<std::string>{c.answer}) << c.vip;
        for (const auto& r : http.requestsTo(peer::OptimizeService::kItemsPath)) EXPECT_EQ(r.method, "GET");
    }
}

// A failed request and a refused one are handled differently. The failure stops the chain and is
// all the delegate hears; the refusal counts as an empty kind and the chain goes on.
TEST_F(OptimizeRequestsTest, AFailedKindEndsTheCheckAndARefusedOneIsEmpty) {
    makeVip();
    peer::OptimizeService service;
    service.install(http);
    // Failing the middle kind shows both sides: "1" has already been answered, yet its items are
    // not delivered, and "3" is never asked.
    service.setItemsFailure("2", true);
    auto proxy = JobOptimizedItemsProxy::init();
    proxy->setOptimizeditemsDelegate(recorder);
    proxy->getOptimizeditems();
    settle();
    EXPECT_EQ(typesAsked(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(recorder->events, std::vector<std::string>{"failure 请求失败！"});

    // A refusal ("resultcode" 1) for "2" and elements without fields, replies as the server words them.
    http.clearRequests();
    // Without this the failure line from the first half would still be in front of the new one.
    recorder->events.clear();
    // Queued replies are used up in order, one per request, so these three answer types "1", "2"
    // and "3".
    http.enqueue("GET", peer::OptimizeService::kItemsPath,
                 optimizeReply(R"({"resultcode":0,"result":[{"id":7,"title":"店员"},{"title":"无号"},{"id":"9"}]})"));
    http.enqueue("GET", peer::OptimizeService::kItemsPath, optimizeReply(R"({"resultcode":1,"resultmsg":"no","result":[{"id":1,"title":"x"}]})"));
    http.enqueue("GET", peer::OptimizeService::kItemsPath, optimizeReply(R"({"resultcode":0,"result":[]})"));
    auto second = JobOptimizedItemsProxy::init();
    second->setOptimizeditemsDelegate(recorder);
    second->getOptimizeditems();
    settle();
    // The number 7 and the string "9" both become text ids, and a missing field reads "(null)".
    // Type "2" is empty although its refused reply listed a position, so it looks just like "3",
    // whose list really was empty.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"items 1:[7 店员][(null) 无号][9 (null)] 2: 3:"});
}

// "-1" serves as both start and end: asked with "-1" the queue gives its first type, and after the
// last type it gives "-1" again. Walking it goes -1, 1, 2, 3, -1. A type that is not in the queue,
// such as "0" or "", also ends the walk.
TEST_F(OptimizeRequestsTest, TheNextTypeFollowsTheQueue) {
    auto proxy = JobOptimizedItemsProxy::init();
    EXPECT_EQ(proxy->nextType("-1"), "-1");  // empty queue
    proxy->requestQueue = {"1", "2", "3"};
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"-1", "1"}, {"1", "2"}, {"2", "3"}, {"3", "-1"}, {"0", "-1"}, {"", "-1"}};
    for (const auto& [type, next] : cases) EXPECT_EQ(proxy->nextType(type), next) << type;
}

TEST_F(OptimizeRequestsTest, ALetGoProxyDeliversNothing) {
    peer::OptimizeService service;
    service.install(http);
    auto proxy = JobOptimizedItemsProxy::init();
    proxy->setOptimizeditemsDelegate(recorder);
    proxy->getOptimizeditems();
    // Has to come before settle(), while the reply is still outstanding. The request already sent
    // still counts as one, but its reply must not reach the recorder once the proxy is gone.
    proxy.reset();
    settle();
    EXPECT_EQ(http.requestsTo(peer::OptimizeService::kItemsPath).size(), 1u);
    EXPECT_TRUE(recorder->events.empty());
}

// The three rows meet a success, a refusal and an HTTP 500, in that order. The refusal still
// arrives through requestOnSuccess, only without its "result", hence "row 2 unset"; only the HTTP
// error goes to requestOnFailure.
TEST_F(OptimizeRequestsTest, TheBatchSendsTheIdsAndCountsEveryReplyAsDone) {
    const std::string path = peer::OptimizeService::kBatchPath;
    http.enqueue("POST", path, optimizeReply(R"({"resultcode":0,"result":["30001",{"id":30002}]})"));
    http.enqueue("POST", path, optimizeReply(R"({"resultcode":3,"resultmsg":"no","result":["x"]})"));
    http.enqueue("POST", path, peer::HttpReply::text("busy", "text/plain", 500));
    // Each row is paired with the "ids" text expected for it: the ids joined by commas. A row
    // without positions still sends the field, with an empty value.
    const std::vector<std::pair<std::shared_ptr<JobOptimizeCourseViewCellData>, std::string>> rows = {
        {optimizeRow("1", {"30001", "30002", "30003"}), "30001,30002,30003"},
        {optimizeRow("2", {"30201"}), "30201"},
        {optimizeRow("3", {}), ""},
    };
    for (const auto& [row, ids] : rows) {
        auto proxy = JobBatchdoOptimizedProxy::init();
        proxy->setBatchdooptimizedDelegate(recorder);
        proxy->batchdooptimized(row);
        settle();
        EXPECT_EQ(sentFields(path), (std::vector<std::pair<std::string, std::string>>{{"ids", ids}, {"type", row->type}}));
        EXPECT_EQ(http.requestsTo(path).back().method, "POST");
    }
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{R"(row 1 ["30001",{"id":30002}])", "row 2 unset", "failure 网络异常"}));
}

// "99999" is not among the peer's positions of type "0", so it is dropped from the reply and from
// the call to the apply function. Of 30001, 30002 and 30003 only the unsent 30002 is left
// afterwards.
TEST_F(OptimizeRequestsTest, TheLocalPeerActsOnTheSentPositionsOnly) {
    peer::OptimizeService service;
    service.install(http);
    std::vector<std::string> applied;
    service.setApply([&](uint64_t user, const std::string& type, const std::vector<std::string>& ids) {
        applied.push_back(std::to_string(user) + " " + type + " " + fd::Value(ids).dump());
    });
    auto proxy = JobBatchdoOptimizedProxy::init();
    proxy->setBatchdooptimizedDelegate(recorder);
    proxy->batchdooptimized(optimizeRow("0", {"30001", "30003", "99999"}));
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{R"(row 0 ["30001","30003"])"});
    EXPECT_EQ(applied, std::vector<std::string>{R"(10000001 0 ["30001","30003"])"});
    // An assertion rather than an expectation, so the test stops here instead of indexing an empty
    // list on the next line.
    ASSERT_EQ(service.items(kDemoUid, "0").size(), 1u);
    EXPECT_EQ(service.items(kDemoUid, "0")[0].id, "30002");
}

// Four replies give only two lines. The array and the reply with resultcode 2 produce neither a
// success nor a failure call; the HTTP 500 is the one that reports a failure.
TEST_F(OptimizeRequestsTest, YesterdaysCountsOnlyFromADictionary) {
    const std::string path = peer::OptimizeService::kYesterdayPath;
    http.enqueue("GET", path, optimizeReply(R"({"resultcode":0,"result":{"browsnums":35,"delivernums":"4"}})"));
    http.enqueue("GET", path, optimizeReply(R"({"resultcode":0,"result":[35,4]})"));
    http.enqueue("GET", path, optimizeReply(R"({"resultcode":2,"result":{"browsnums":1,"delivernums":1}})"));
    http.enqueue("GET", path, peer::HttpReply::text("busy", "text/plain", 500));
    // A new proxy for each queued reply, so no state of an earlier answer can affect the next.
    for (int i = 0; i < 4; ++i) {
        auto proxy = JobYesterdaydataProxy::init();
        proxy->setYesterdaydataDelegate(recorder);
        proxy->getYesterdaydata();
        settle();
    }
    EXPECT_EQ(recorder->events, (std::vector<std::string>{R"(yesterday 35 "4")", "yesterday failure 网络异常"}));
    EXPECT_TRUE(sentFields(path).empty());
}

// A kind is on only when its list exists and has an entry, and one such kind is enough for
// isOptimize(). Observers are told of every assignment, even one that repeats the value.
TEST(OptimizeStateTest, KindsAnswerFromTheirListsAndEveryStateIsTold) {
    JobOptimizeGlobalDataModel model;
    EXPECT_EQ(model.currentState(), 0u);
    EXPECT_FALSE(model.isOptimize());
    // Set to an empty list first, to show that having a list is not enough.
    model.promotionDataArray = std::make_shared<JobOptimizePositionList>();
    EXPECT_FALSE(model.isPromotion());
    model.promotionDataArray->push_back(std::make_shared<JobOptimizePositionDataModel>());
    EXPECT_TRUE(model.isPromotion());
    EXPECT_TRUE(model.isOptimize());
    EXPECT_FALSE(model.isRefresh() || model.isVIPRefresh() || model.isDealyPromotion());

    std::vector<std::string> told;
    // The returned id is what ends the observation. The later change to 4 leaves no entry, while
    // setting 2 twice gives both "0>2" and "2>2".
    auto id = model.observeCurrentState([&](uint64_t was, uint64_t now) {
        told.push_back(std::to_string(was) + ">" + std::to_string(now));
    });
    model.setCurrentState(2);
    model.setCurrentState(2);
    model.setCurrentState(1);
    model.unobserveCurrentState(id);
    model.setCurrentState(4);
    EXPECT_EQ(told, (std::vector<std::string>{"0>2", "2>2", "2>1"}));
}
