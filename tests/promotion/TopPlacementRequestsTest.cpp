/*
 * Runs the placement proxy against a local peer and checks both sides of each exchange: the fields
 * that were sent and the delegate calls that came back. A test issues a request, calls settle() so
 * the reply is delivered, then compares the recorder's event strings, which pin the order and
 * number of callbacks as well as their content. The peer keeps balances and placements, so the
 * effect of a commit or cancel is checked again through later reads. Replies queued with enqueue()
 * stand in for the peer where a test needs an exact body.
 */
#include "tests/promotion/TopPlacementFixture.h"

#include "foundation/Bundle.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostStateDataModel.h"

// Puts the sizes of the three lists into one event line, with "-" for an absent list and "0" for
// an empty one, so that the two cannot be confused. The record itself is kept in offers for checks
// on single fields.
void TopPlacementRecorder::reqStickyPostSuccess(const std::shared_ptr<IMStickyPostDataModel>& got) {
    offers = got;
    auto count = [](const auto& list) { return list ? std::to_string(list->size()) : std::string("-"); };
    events.push_back("offers rt:" + count(got->rtTop) + " plan:" + count(got->planTop) + " free:" + count(got->freeTop));
}

// dump() keeps the JSON type visible: the number 12.5 is logged bare, while the string "7.25"
// keeps its quotes.
void TopPlacementRecorder::reqUserBalanceSuccess(const fd::Value& balance) { events.push_back("balance " + balance.dump()); }

namespace {

std::string topText(const char* key) { return fd::Bundle::main().localizedString(key); }

// The state given here goes out as stateId in the offers request and as topType in the hour-list
// and cancel requests. The tests pass -1 for a post that has no placement yet.
IMStickyPostReqInfo topPost(const std::string& id, int64_t state) {
    IMStickyPostReqInfo info;
    info.postId = id;
    info.postTitle = "服务员";
    info.stickyPostState = state;
    return info;
}

}  // namespace

TEST_F(TopPlacementTest, OffersAreReadIntoRecordsInTheServersOrderAndAnAbsentListStaysAbsent) {
    proxy.reqStickyPostWithStickyPostReqInfo(topPost("30001", -1));
    settle();
    ASSERT_EQ(recorder->events, std::vector<std::string>{"offers rt:3 plan:3 free:3"});
    // This request spells the key infoid, while commit, hour list and cancel use infoId. Comparing
    // the whole list of pairs also fails on any extra field.
    EXPECT_EQ(topSent(IMStickyPostProxy::kInfoPath),
              (std::vector<std::pair<std::string, std::string>>{{"infoid", "30001"}, {"stateId", "-1"}}));
    const auto& rt = *recorder->offers->rtTop;
    EXPECT_EQ(rt[1]->period, 72);
    EXPECT_EQ(rt[1]->price, "25");
    EXPECT_EQ(rt[1]->orgPrice, "36");
    EXPECT_EQ((*recorder->offers->planTop)[2]->key, 3);
    EXPECT_EQ((*recorder->offers->planTop)[2]->value, "每天 18:00-21:00");
    EXPECT_EQ((*recorder->offers->freeTop)[0]->hour, 2);
    EXPECT_EQ((*recorder->offers->freeTop)[0]->num, 3);
    // Times in replies are milliseconds held in a double; this one is 2025-12-17 06:00 UTC.
    EXPECT_EQ((*recorder->offers->freeTop)[0]->posttime, 1765951200000.0);

    // The period comes as a string here and must still read as 24. The two lists left out must
    // come back absent, not empty.
    top.setOffers(R"({"rtTop":[{"period":"24","price":9.9}]})");
    recorder->events.clear();
    proxy.reqStickyPostWithStickyPostReqInfo(topPost("30001", -1));
    settle();
    EXPECT_EQ(recorder->events, std::vector<std::string>{"offers rt:1 plan:- free:-"});
    EXPECT_EQ((*recorder->offers->rtTop)[0]->period, 24);
}

TEST_F(TopPlacementTest, CommitsSendOnlyTheFieldsTheyCarryAndShowInLaterReads) {
    const std::string uid = std::to_string(kDemoUid);
    coupons->setCoupons({{"c1", 1, 500, 500, "", 0}, {"c2", 2, 1050, 1050, "", 0}, {"c3", 3, 50, 50, "", 0}});
    IMStickyPostReqDataModel plan;
    plan.postId = "30001";
    plan.state = -1;
    plan.type = 4;
    plan.optionType = 1;
    plan.planType = 2;
    // Seconds here, whole milliseconds on the wire. The half second shows that the value is
    // multiplied before its fraction is dropped: 1766102400.5 becomes 1766102400500, not
    // 1766102400000.
    plan.startTime = 1766102400.5;  // 2025-12-19 00:00:00.5 UTC
    plan.endTime = 1766620800.0;
    plan.couponAmount = 10;
    plan.couponCodes = "c1,c2";
    proxy.submitStickyPost(plan);
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kCommitPath),
              (std::vector<std::pair<std::string, std::string>>{
                  {"couponAmount", "10"}, {"couponPasswords", "c1,c2"}, {"endTime", "1766620800000"}, {"infoId", "30001"},
                  {"opType", "1"}, {"planType", "2"}, {"startTime", "1766102400500"}, {"stateId", "-1"},
                  {"topType", "4"}, {"userId", uid}}));

    // Immediate, a coupon total under one yuan: no couponAmount, the codes still go.
    IMStickyPostReqDataModel now;
    // An immediate placement carries setHour and no startTime, endTime or planType, the reverse of
    // the plan above. The exact comparison below fails if an unset field slips into the request.
    now.postId = "30002";
    now.state = -1;
    now.type = 0;
    now.optionType = 1;
    now.setHour = 24;
    now.couponAmount = 0;
    now.couponCodes = "c3";
    proxy.submitStickyPost(now);
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kCommitPath),
              (std::vector<std::pair<std::string, std::string>>{{"couponPasswords", "c3"}, {"infoId", "30002"},
                                                               {"opType", "1"}, {"setHour", "24"}, {"stateId", "-1"},
                                                               {"topType", "0"}, {"userId", uid}}));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"commit " + topText("business_stickypost_create_success"),
                                                         "commit " + topText("business_stickypost_create_success")}));
    // 6 days of plan 2 at 4 yuan less 10 yuan of coupons, then 9.9: 100 - 14 - 9.9.
    EXPECT_NEAR(balances->balance(kDemoUid), 76.1, 1e-9);

    recorder->events.clear();
    // Reads back the plan committed above: projectTime is its start, still with the half second,
    // and the message is the daily window of plan 2.
    proxy.reqStickyPostStateInfoWithStickyPostReqInfo(topPost("30001", 4));
    settle();
    ASSERT_EQ(recorder->events, std::vector<std::string>{"state"});
    EXPECT_EQ(recorder->state->toptype, 4);
    EXPECT_EQ(recorder->state->projectTime, 1766102400500.0);
    EXPECT_EQ(recorder->state->dispDateMsg, "每天 12:00-14:00");
    EXPECT_TRUE(recorder->state->cancelMsg.has_value());
}

TEST_F(TopPlacementTest, CancelAndHourListNameThePostInfoIdAndACancelShowsInLaterReads) {
    // Seeds a one-day immediate placement directly in the peer, so no commit or charge is
    // involved.
    top.setPlacement(kDemoUid, "30005", 0, 1766102400000, 1766188800000);
    proxy.reqStickyPostEditInfoWithStickyPostReqInfo(topPost("30005", 0));
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kHourListPath),
              (std::vector<std::pair<std::string, std::string>>{{"infoId", "30005"}, {"topType", "0"}}));
    // The hour list has its own event but lands in the same offers record. For topType 0 only the
    // immediate offers are filled.
    ASSERT_EQ(recorder->events, std::vector<std::string>{"hours"});
    EXPECT_EQ(recorder->offers->rtTop->size(), 3u);
    EXPECT_FALSE(recorder->offers->planTop.has_value());

    proxy.cancelStickyPostWithStickyPostReqInfo(topPost("30005", 0));
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kCancelPath),
              (std::vector<std::pair<std::string, std::string>>{{"infoId", "30005"}, {"topType", "0"}}));
    // Sent only after the cancel has settled, so the peer has already dropped the placement. Its
    // refusal then arrives as a state failure with the peer's own text.
    proxy.reqStickyPostStateInfoWithStickyPostReqInfo(topPost("30005", 0));
    settle();
    EXPECT_EQ(recorder->events,
              (std::vector<std::string>{"hours", "cancel " + topText("business_stickypost_state_cancelsuccess"),
                                        "state failed 该信息没有置顶"}));
    EXPECT_EQ(top.placement(kDemoUid, "30005"), "");
}

TEST_F(TopPlacementTest, CostAndBalanceAreReadAsTheRepliesGiveThem) {
    // The end time is cut to milliseconds, not rounded: 1766620800.9999 gives 1766620800999, where
    // rounding would give 1766620801000.
    proxy.reqStickyPostMoneyWithPlan(3, 1766102400.0, 1766620800.9999, "30001");
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kCostPath),
              (std::vector<std::pair<std::string, std::string>>{
                  {"et", "1766620800999"}, {"infoid", "30001"}, {"st", "1766102400000"}, {"t", "3"}}));
    // The span is six days plus 999 ms, and that small excess is charged as a seventh day. The
    // plan committed in the earlier test fell 500 ms short of six days and was charged for six.
    EXPECT_FLOAT_EQ(recorder->cost, 42.0f);  // 7 days at 6 yuan

    balances->setBalance(kDemoUid, 12.5);
    proxy.reqUserBalance();
    settle();
    // Queued only after the first balance request has settled; otherwise that request would take
    // this reply instead of the peer's 12.5.
    http.enqueue("GET", IMStickyPostProxy::kBalancePath, peer::HttpReply::json(R"({"respCode":0,"respData":"7.25"})"));
    proxy.reqUserBalance();
    settle();
    auto sent = http.requestsTo(IMStickyPostProxy::kBalancePath);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].queryValue("type"), "1,2");
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"cost", "balance 12.5", "balance \"7.25\""}));
}

TEST_F(TopPlacementTest, RepliesAreReadByRespCodeAndTransportFailuresGiveTheSystemErrorText) {
    // The four replies are used up in order, one per pass of the loop. A missing respCode counts
    // as success, and a cost given as a string is still read as a number.
    http.enqueue("GET", IMStickyPostProxy::kCostPath, peer::HttpReply::json(R"({"respData":{"cost":"0.125"}})"));
    // Success without a cost reads as 0.
    http.enqueue("GET", IMStickyPostProxy::kCostPath, peer::HttpReply::json(R"({"respCode":0,"respData":{}})"));
    // A respCode given as a string is still recognised as a failure, and errMsg becomes the text
    // handed on.
    http.enqueue("GET", IMStickyPostProxy::kCostPath, peer::HttpReply::json(R"({"respCode":"3","errMsg":"计划已满"})"));
    // A failure without errMsg hands on an empty text, hence the trailing space in the last
    // expected event.
    http.enqueue("GET", IMStickyPostProxy::kCostPath, peer::HttpReply::json(R"({"respCode":2})"));
    std::vector<float> costs;
    for (int i = 0; i < 4; ++i) {
        proxy.reqStickyPostMoneyWithPlan(1, 1766102400.0, 1766620800.0, "30001");
        settle();
        costs.push_back(recorder->cost);
        // Overwrites the last cost, so the 0 found on the second pass must have come from that
        // reply and is not left over.
        recorder->cost = -1;
    }
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"cost", "cost", "cost failed 计划已满", "cost failed "}));
    EXPECT_FLOAT_EQ(costs[0], 0.125f);
    EXPECT_FLOAT_EQ(costs[1], 0.0f);

    recorder->events.clear();
    top.setFailure(IMStickyPostProxy::kCommitPath, true);
    balances->setFailure(true);
    IMStickyPostReqDataModel commit;
    commit.postId = "30001";
    commit.type = 0;
    commit.optionType = 1;
    commit.setHour = 24;
    proxy.submitStickyPost(commit);
    proxy.reqUserBalance();
    settle();
    // Both requests are under way at once and their replies may come in either order, so the
    // events are sorted before comparing.
    std::sort(recorder->events.begin(), recorder->events.end());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"balance failed " + topText("system error"),
                                                         "commit failed " + topText("system error")}));
}

TEST_F(TopPlacementTest, ThePeerRefusesAnotherUsersCommitAndAShortBalance) {
    // Less than the 9.9 that a 24-hour placement costs, so the first commit is refused for lack of
    // funds.
    balances->setBalance(kDemoUid, 5);
    IMStickyPostReqDataModel commit;
    commit.postId = "30001";
    commit.state = -1;
    commit.type = 0;
    commit.optionType = 1;
    commit.setHour = 24;
    proxy.submitStickyPost(commit);
    settle();
    // The proxy takes the user id at the time of submitting, so the same record now goes out under
    // another id. The peer reports the mismatch, not the balance, which is still too low.
    IMMemMgr::sharedInstance().uid.set(kDemoUid + 1);
    proxy.submitStickyPost(commit);
    settle();
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"commit failed 余额不足", "commit failed 用户不一致"}));
    // An empty string means the peer holds no placement: neither refusal left one behind.
    EXPECT_EQ(top.placement(kDemoUid, "30001"), "");
}

TEST_F(TopPlacementTest, AReplyAfterTheDelegateHasGoneIsDropped) {
    auto gone = std::make_shared<TopPlacementRecorder>();
    // Relies on the proxy not owning its delegate: the reset() below then destroys the recorder
    // while the request is still under way.
    proxy.delegate = gone;
    proxy.reqUserBalance();
    gone.reset();
    // Makes sure the reply really came in, since a reply still pending would let the test pass
    // without proving anything.
    EXPECT_TRUE(requestsAnswered());
    // The fixture's recorder was replaced as delegate, so the late reply must not fall back to it.
    EXPECT_TRUE(recorder->events.empty());
}
