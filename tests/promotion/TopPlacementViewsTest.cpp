/*
 * Drives the immediate and plan placement views through the screens, proxy and peers of the test
 * fixture, then checks the texts shown, the requests sent and what the opener hears. A test pushes
 * a host screen, places a view on it, hands it plans or offers parsed from JSON, submits, and lets
 * time run with settle. Submitting asks for the balance first: a shortfall leads to a recharge
 * order, otherwise a commit goes out, and about 2 s later the opener is told and the screens are
 * popped. Peer prices, balances and queued replies must be in place before the step that reads
 * them.
 */
#include "tests/promotion/TopPlacementFixture.h"

#include "base/DateAdditions.h"
#include "foundation/Bundle.h"
#include "payment/service/PayQv.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostBaseViewController.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostWithNow.h"
#include "promotion/top/IMStickyPostWithPlan.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "promotion/coupons/IMCouponSelectView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/sheet/IMActionSheet.h"
#include "tests/support/RechargeRecord.h"

namespace {

// Turns a JSON array into the model list a view takes, one model per element and in the same
// order. Order matters to the callers, since offers and plans are later chosen by their index.
template <class Model>
std::vector<std::shared_ptr<Model>> topViewModels(const std::string& json) {
    std::vector<std::shared_ptr<Model>> out;
    for (const auto& element : fd::Value::parse(json)) out.push_back(IMBaseObjectModel::initWithDictionary<Model>(element));
    return out;
}

// Coupons handed back by the coupon screen: codes with their values in hundredths.
void topViewChoose(IMCouponSelectView& row, const std::vector<std::pair<std::string, int64_t>>& chosen) {
    std::vector<std::shared_ptr<IMCouponDataModel>> coupons;
    for (const auto& [code, value] : chosen) {
        auto coupon = std::make_shared<IMCouponDataModel>();
        coupon->couponCode = code;
        coupon->parValue = value;
        coupons.push_back(coupon);
    }
    // Calls the row's callback directly, so no coupon screen has to be opened. Values are in
    // hundredths, so 500 stands for 5 yuan.
    row.useCoupons(coupons);
}

}  // namespace

// Shares one opener and the navigation set-up among the tests. Recharge orders, the pay service
// and the memory manager's flags live outside the fixture object, so they are put back to a known
// state before each test.
class TopPlacementViewsTest : public TopPlacementTest {
protected:
    // The base set-up runs first, as the rest builds on it. Orders must be cleared because tests
    // expect exactly one and read index 0; an order left by an earlier test would break both.
    void SetUp() override {
        TopPlacementTest::SetUp();
        payqv::PayQv::payQvDefaultService().reset();
        recharge_record::orders().clear();
        IMMemMgr::sharedInstance().bCloseQvPay = false;
        IMMemMgr::sharedInstance().bOpenWechat = true;
        // The user's coupons the views hand back (the peer checks them).
        coupons->setCoupons({{"c1", 1, 500, 500, "", 0}, {"c2", 2, 500, 500, "", 0}, {"c5", 5, 250, 250, "", 0},
                             {"c9", 9, 250, 250, "", 0}});
    }
    void TearDown() override {
        payqv::PayQv::payQvDefaultService().reset();
        TopPlacementTest::TearDown();
    }

    // The root, the screen below (the state screen), and the host screen on top.
    std::shared_ptr<IMBaseViewController> showHost(int depth = 2) {
        // Depth counts the root, so the loop starts at 1: the default 2 gives root and host, while
        // 3 puts one more screen between them. Tests that edit or prolong use 3 to show that the
        // pop goes back over that middle screen too. The screen returned is the topmost one.
        auto screen = showRoot();
        for (int i = 1; i < depth; ++i) {
            screen = std::make_shared<IMStickyPostBaseViewController>(topPlacementPost());
            rootNav->pushViewController(screen, false);
            ui::drive::advance(0.5);
        }
        return screen;
    }
    // Fills the host with the view and makes the opener its delegate, so that the finished commit
    // shows up in opener->events. Tests call it before handing over plans or offers.
    template <class View>
    void place(const std::shared_ptr<View>& view, const std::shared_ptr<IMBaseViewController>& host) {
        view->setFrame(host->view()->bounds());
        view->setViewController(host);
        view->delegate = opener;
        host->view()->addSubview(view);
    }
    // Counts commit requests since the test began, whatever their outcome. It isn't reset between
    // rounds of a loop, so a second round expects 2.
    size_t commits() const { return http.requestsTo(IMStickyPostProxy::kCommitPath).size(); }

    // Records events as the kind of change, the post id and the top type, such as "new 30001 4".
    // Being held by the fixture, it outlives a view that a test lets go of.
    std::shared_ptr<TopPlacementOpener> opener = std::make_shared<TopPlacementOpener>();
};

// Follows one plan from quote to placement: 3000 hundredths less 1000 of coupons less 1250 of
// balance leaves 750, so 7.5 yuan is recharged before anything is committed.
TEST_F(TopPlacementViewsTest, APlanIsQuotedAtOnceAndAShortfallIsRechargedBeforeTheCommit) {
    auto host = showHost();
    auto view = IMStickyPostWithPlan::initWithStickyPostReqInfo(topPlacementPost());
    place(view, host);
    // The price must be set before the plans are handed over, because setPlanItems chooses the
    // first plan and asks for a quote at once.
    top.setCost("30");
    balances->setBalance(kDemoUid, 12.5);
    // The default span runs from one day to seven days after this moment, so it is read just
    // before the plans are set. The same two dates are expected as label text and as milliseconds
    // in the requests.
    const double now = fd::clock().now();
    view->setPlanItems(topViewModels<IMStickyPostPlanDataModel>(R"([{"key":7,"value":"早"},{"key":8,"value":"午"},{"key":9,"value":"晚"}])"));
    settle();
    EXPECT_EQ(view->planKey->key, 7);
    EXPECT_EQ(view->dayPlanLabel->dataItemValueLabel->text(), "早");
    EXPECT_EQ(view->startTimeLabel->dataItemValueLabel->text(), DateAdditions::dateFormatString(now + 86400, "yyyy-MM-dd"));
    EXPECT_EQ(view->endTimeLabel->dataItemValueLabel->text(), DateAdditions::dateFormatString(now + 7 * 86400, "yyyy-MM-dd"));
    const std::string st = IMStickyPostProxy::millisecondsText(now + 86400), et = IMStickyPostProxy::millisecondsText(now + 7 * 86400);
    // The pairs are compared as a vector, so their order counts; they are listed by key.
    EXPECT_EQ(topSent(IMStickyPostProxy::kCostPath),
              (std::vector<std::pair<std::string, std::string>>{{"et", et}, {"infoid", "30001"}, {"st", st}, {"t", "7"}}));
    EXPECT_EQ(view->currentCost, 3000);
    EXPECT_EQ(view->submitView->tipText(), "需支付 30 元");

    topViewChoose(*view->couponSelectView, {{"c1", 500}, {"c2", 500}});
    EXPECT_EQ(view->couponSelectView->selectCouponDesc, "已选2张优惠券，抵扣10.00元");
    // The balance of 12.5 yuan doesn't cover the 20 yuan left after coupons, so this submit ends
    // in a recharge order and commits() stays at 0.
    view->submitClickHander();
    settle();
    ASSERT_EQ(recharge_record::orders().size(), 1u);
    const auto& order = recharge_record::orders()[0];
    EXPECT_EQ(order.productName, "计划置顶充值");
    EXPECT_EQ(order.desc, "计划置顶充值");
    EXPECT_EQ(order.rechargeType, 12);
    EXPECT_FLOAT_EQ(order.money, 7.5f);
    EXPECT_FALSE(order.edit);
    EXPECT_EQ(order.merchantId, std::optional<std::string>(""));
    EXPECT_EQ(commits(), 0u);

    // Paid: the submit runs again and now commits.
    balances->setBalance(kDemoUid, 20);
    // Only the recharge screen's result is reported here; the view submits again by itself. With
    // the balance now at 20 yuan, 3000 - 1000 - 2000 leaves no shortfall and the commit goes out.
    view->imReCharge->closeRechargeScreen(true);
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kCommitPath),
              (std::vector<std::pair<std::string, std::string>>{
                  {"couponAmount", "10"}, {"couponPasswords", "c1,c2"}, {"endTime", et}, {"infoId", "30001"},
                  {"opType", "1"}, {"planType", "7"}, {"startTime", st}, {"stateId", "-1"}, {"topType", "4"},
                  {"userId", std::to_string(kDemoUid)}}));
    // The commit has been sent, but the opener hears nothing and the host stays up until the 2 s
    // have passed. Checking before and after settle(2.0) pins down that delay.
    EXPECT_TRUE(opener->events.empty());
    EXPECT_EQ(rootNav->viewControllers().size(), 2u);
    settle(2.0);
    EXPECT_EQ(opener->events, std::vector<std::string>{"new 30001 4"});
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
    EXPECT_NE(top.placement(kDemoUid, "30001"), "");
}

// Covers the two roundings: a quote of 0.125 yuan is 12.5 hundredths and becomes 13, while a
// coupon of 250 hundredths is committed as "2", without its half yuan.
TEST_F(TopPlacementViewsTest, QuotesRoundToHundredthsAndCouponsCommitInWholeYuan) {
    auto host = showHost();
    auto view = IMStickyPostWithPlan::initWithStickyPostReqInfo(topPlacementPost());
    place(view, host);
    top.setCost("0.125");
    view->setPlanItems(topViewModels<IMStickyPostPlanDataModel>(R"([{"key":1,"value":"早"}])"));
    settle();
    EXPECT_EQ(view->currentCost, 13);
    // Coupons worth more than the price: the text shows the price.
    topViewChoose(*view->couponSelectView, {{"c9", 250}});
    EXPECT_EQ(view->couponSelectView->selectCouponDesc, "已选1张优惠券，抵扣0.13元");
    // Without a fixed price the peer reckons by days. Choosing plan 0 again makes the view ask for
    // a new quote, which replaces the 13 with 3500.
    top.setCost(std::nullopt);
    // A bare sheet with no titles is enough, because the index alone picks the plan.
    view->actionSheetClickedButtonAtIndex(*std::make_shared<IMActionSheet>(std::nullopt, std::weak_ptr<IMActionSheetDelegate>(),
                                                                          std::nullopt, std::nullopt),
                                          0);
    settle();
    EXPECT_EQ(view->currentCost, 3500);  // 7 days at 5 yuan
    view->submitClickHander();
    settle();
    const auto sent = topSent(IMStickyPostProxy::kCommitPath);
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::make_pair(std::string("couponAmount"), std::string("2"))), sent.end());
    EXPECT_NE(std::find(sent.begin(), sent.end(), std::make_pair(std::string("couponPasswords"), std::string("c9"))), sent.end());
}

// With optionType 2 the same submit path reports "edit" rather than "new" and pops from three
// screens to the root.
TEST_F(TopPlacementViewsTest, EditingAPlanWithoutCouponsPopsBackPastTheStateScreen) {
    // The placement must already exist on the peer for there to be something to edit. The two
    // times are in milliseconds and lie six days apart.
    top.setPlacement(kDemoUid, "30001", 4, 1766102400000, 1766620800000);
    auto host = showHost(3);
    ASSERT_EQ(rootNav->viewControllers().size(), 3u);
    auto view = IMStickyPostWithPlan::initWithStickyPostReqInfo(topPlacementPost(4));
    place(view, host);
    view->optionType = 2;
    view->setIsShowCoupon(false);
    EXPECT_TRUE(view->couponSelectView->isHidden());
    view->setPlanItems(topViewModels<IMStickyPostPlanDataModel>(R"([{"key":2,"value":"午"}])"));
    settle();
    view->submitClickHander();
    settle(2.0);
    const auto sent = topSent(IMStickyPostProxy::kCommitPath);
    // Without this check an empty request would let the loop below pass without testing anything.
    // setHour is ruled out as well because it belongs to the immediate placement's commit; a plan
    // sends startTime and endTime.
    ASSERT_FALSE(sent.empty());
    for (const auto& [key, value] : sent) EXPECT_TRUE(key != "couponAmount" && key != "couponPasswords" && key != "setHour") << key;
    EXPECT_EQ(opener->events, std::vector<std::string>{"edit 30001 4"});
    settle();
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
}

// With three offers the second, 72 hours at 25 yuan, is chosen as soon as they are set. The test
// then changes to the first and shows that the shortfall follows the new price.
TEST_F(TopPlacementViewsTest, TheSecondOfThreeOffersIsChosenAndItsPriceDecidesTheShortfall) {
    auto host = showHost();
    auto view = IMStickyPostWithNow::initWithStickyPostReqInfo(topPlacementPost());
    place(view, host);
    view->setImmediatalyItems(topViewModels<IMStickyPostImmediatelyDataMoel>(
        R"([{"period":24,"price":"9.9"},{"period":72,"price":"25"},{"period":168,"price":"50"}])"));
    EXPECT_EQ(view->selectItem->period, 72);
    EXPECT_EQ(view->stickyTimeLabel->dataItemValueLabel->text(), "3天");
    EXPECT_EQ(view->submitView->tipText(), "需支付 25 元");
    // Opens the real sheet to check its titles: one per offer in the order given, then Cancel,
    // which is therefore index 3.
    view->showSelectItems();
    auto* sheet = ui::drive::find<IMActionSheet>(*window);
    ASSERT_TRUE(sheet);
    std::vector<std::string> titles;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i).value_or("?"));
    EXPECT_EQ(titles, (std::vector<std::string>{"1天", "3天", "7天", topPlacementText("Cancel")}));
    view->actionSheetClickedButtonAtIndex(*sheet, 0);
    view->actionSheetClickedButtonAtIndex(*sheet, 3);  // Cancel keeps the choice
    EXPECT_EQ(view->selectItem->period, 24);
    // Below a day the text is in hours; from there on it is in whole days, so 25 hours reads as
    // one day.
    EXPECT_EQ(IMStickyPostWithNow::timeStringWithHour(23), "23小时");
    EXPECT_EQ(IMStickyPostWithNow::timeStringWithHour(25), "1天");

    // The chosen offer now costs 990 hundredths; less a balance of 500, 490 are missing, which
    // makes the order 4.9 yuan.
    balances->setBalance(kDemoUid, 5);
    view->submitClickHander();
    settle();
    ASSERT_EQ(recharge_record::orders().size(), 1u);
    EXPECT_EQ(recharge_record::orders()[0].productName, "立即置顶充值");
    EXPECT_EQ(recharge_record::orders()[0].rechargeType, 12);
    EXPECT_FLOAT_EQ(recharge_record::orders()[0].money, 4.9f);
    EXPECT_EQ(commits(), 0u);
    // A failed recharge leaves the view as it was.
    view->imReCharge->closeRechargeScreen(false);
    settle();
    EXPECT_EQ(commits(), 0u);

    // The balance equals the price exactly, the edge at which no recharge is needed. The commit
    // then takes it down to zero, compared with a tolerance because balances are doubles.
    balances->setBalance(kDemoUid, 9.9);
    view->submitClickHander();
    settle();
    EXPECT_EQ(topSent(IMStickyPostProxy::kCommitPath),
              (std::vector<std::pair<std::string, std::string>>{{"infoId", "30001"}, {"opType", "1"}, {"setHour", "24"},
                                                               {"stateId", "-1"}, {"topType", "0"},
                                                               {"userId", std::to_string(kDemoUid)}}));
    settle(2.0);
    EXPECT_EQ(opener->events, std::vector<std::string>{"new 30001 0"});
    EXPECT_NEAR(balances->balance(kDemoUid), 0, 1e-9);
}

// Two offers leave the choice, the time label and the price text empty until the user picks one.
// For an immediate placement optionType 2 is reported as "prolong", and the pop reaches the root
// as it does for an edited plan.
TEST_F(TopPlacementViewsTest, FewerThanThreeOffersChooseNothingAndProlongingPopsPastTheStateScreen) {
    top.setPlacement(kDemoUid, "30001", 0, 1766102400000, 1766188800000);
    auto host = showHost(3);
    auto view = IMStickyPostWithNow::initWithStickyPostReqInfo(topPlacementPost(0));
    place(view, host);
    view->optionType = 2;
    view->setImmediatalyItems(topViewModels<IMStickyPostImmediatelyDataMoel>(R"([{"period":24,"price":"9.9"},{"period":72,"price":"25"}])"));
    EXPECT_FALSE(view->selectItem);
    EXPECT_EQ(view->stickyTimeLabel->dataItemValueLabel->text(), "");
    EXPECT_EQ(view->submitView->tipText(), "");
    // Index 1 picks the 72-hour offer, which the commit carries as setHour. Without this choice
    // there would be no offer to submit.
    view->actionSheetClickedButtonAtIndex(*std::make_shared<IMActionSheet>(std::nullopt, std::weak_ptr<IMActionSheetDelegate>(),
                                                                          std::nullopt, std::nullopt),
                                          1);
    topViewChoose(*view->couponSelectView, {{"c5", 250}});
    view->submitClickHander();
    settle();
    const auto sent = topSent(IMStickyPostProxy::kCommitPath);
    EXPECT_EQ(sent, (std::vector<std::pair<std::string, std::string>>{
                        {"couponAmount", "2"}, {"couponPasswords", "c5"}, {"infoId", "30001"}, {"opType", "2"},
                        {"setHour", "72"}, {"stateId", "0"}, {"topType", "0"}, {"userId", std::to_string(kDemoUid)}}));
    settle(2.0);
    EXPECT_EQ(opener->events, std::vector<std::string>{"prolong 30001 0"});
    settle();
    EXPECT_EQ(rootNav->viewControllers().size(), 1u);
}

// A reply with a non-zero respCode counts as failure: its errMsg is shown as a hint, the opener
// isn't told and the chosen offer stays, so the user can submit again.
TEST_F(TopPlacementViewsTest, AFailedCommitShowsTheServersTextAndKeepsTheChoice) {
    auto host = showHost();
    auto view = IMStickyPostWithNow::initWithStickyPostReqInfo(topPlacementPost());
    place(view, host);
    view->setImmediatalyItems(topViewModels<IMStickyPostImmediatelyDataMoel>(
        R"([{"period":24,"price":"9.9"},{"period":72,"price":"25"},{"period":168,"price":"50"}])"));
    // Queued before the submit so that it answers this commit in place of the peer's usual reply.
    http.enqueue("POST", IMStickyPostProxy::kCommitPath, peer::HttpReply::json(R"({"respCode":5,"errMsg":"置顶位已满"})"));
    view->submitClickHander();
    // Waits longer than the 2 s after which a successful commit would have told the opener, so the
    // empty event list means something.
    settle(3.0);
    EXPECT_TRUE(opener->events.empty());
    EXPECT_EQ(view->selectItem->period, 72);
    ASSERT_TRUE(IMUIUtility::hintView());
    EXPECT_NE(ui::drive::findByText(*IMUIUtility::hintView(), "置顶位已满"), nullptr);
}

TEST_F(TopPlacementViewsTest, ABalanceGivenAsTextIsReckonedLikeANumber) {
    auto host = showHost();
    auto view = IMStickyPostWithNow::initWithStickyPostReqInfo(topPlacementPost());
    place(view, host);
    view->setImmediatalyItems(topViewModels<IMStickyPostImmediatelyDataMoel>(
        R"([{"period":24,"price":"9.9"},{"period":72,"price":"25"},{"period":168,"price":"50"}])"));
    http.enqueue("GET", IMStickyPostProxy::kBalancePath, peer::HttpReply::json(R"({"respCode":0,"respData":"20.005"})"));
    view->submitClickHander();
    settle();
    ASSERT_EQ(recharge_record::orders().size(), 1u);
    EXPECT_FLOAT_EQ(recharge_record::orders()[0].money, 4.99f);  // 2500 - 2001
}

// The pickers' bounds follow the present and the chosen start; a start chosen after an end
// moves the end to six days after it; every choice asks for a new quote with the new days.
TEST_F(TopPlacementViewsTest, ThePickersBoundTheDaysAndANewStartMovesTheEnd) {
    auto host = showHost();
    auto view = IMStickyPostWithPlan::initWithStickyPostReqInfo(topPlacementPost());
    place(view, host);
    const double now = fd::clock().now(), day = IMStickyPostWithPlan::kDay;
    view->setPlanItems(topViewModels<IMStickyPostPlanDataModel>(R"([{"key":7,"value":"早"}])"));
    settle();
    ASSERT_TRUE(view->startDate() && view->endDate());
    const double start = *view->startDate();
    EXPECT_DOUBLE_EQ(start, now + day);
    EXPECT_DOUBLE_EQ(*view->endDate(), now + 7 * day);

    // Each picker is chosen from as a person would: its wheel set, then "确定".
    auto pick = [&](IMDateSelectView& picker, double date) {
        picker.datePicker->setDate(date);
        ASSERT_TRUE(ui::drive::tap(*picker.okButton));
        settle(0.5);
    };
    // Days counted from the present (the start picker) or from the chosen start (the end picker).
    struct Case {
        bool end;
        double min, max, chosen, startAfter, endAfter;
    };
    // The order matters. The first case sets the end 20 days after a start one day ahead, which is
    // day 21 from the present. The second chooses a start on day 25, past that end, so the end
    // moves to 25 + 6 = 31.
    const std::vector<Case> cases = {
        {true, 6, 90, 20, 0, 20},
        {false, 1, 30, 25, 25, 31},
    };
    double lastStart = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end ? "end" : "start");
        // Taken before the picker opens, so its bounds and the expected dates are counted from the
        // same moment. The end picker counts from the start date, the start picker from the
        // present.
        const double base = c.end ? *view->startDate() : fd::clock().now();
        if (c.end) view->p_endTimeHander();
        else view->p_startTimeHander();
        settle(0.5);
        auto& picker = c.end ? *view->endDateSelectView : *view->startDateSelectView;
        EXPECT_DOUBLE_EQ(picker.minDate().value_or(0), base + c.min * day);
        EXPECT_DOUBLE_EQ(picker.maxDate().value_or(0), base + c.max * day);
        EXPECT_DOUBLE_EQ(picker.datePicker->date(), base + c.min * day);  // it opens on its earliest day
        pick(picker, base + c.chosen * day);
        const double startAfter = base + c.startAfter * day, endAfter = base + c.endAfter * day;
        lastStart = startAfter;
        // An unset date would be read as 0 and fail the comparison instead of being dereferenced.
        EXPECT_DOUBLE_EQ(view->startDate().value_or(0), startAfter);
        EXPECT_DOUBLE_EQ(view->endDate().value_or(0), endAfter);
        EXPECT_EQ(view->endTimeLabel->dataItemValueLabel->text(), DateAdditions::dateFormatString(endAfter, "yyyy-MM-dd"));
        const auto quoted = topSent(IMStickyPostProxy::kCostPath);
        EXPECT_NE(std::find(quoted.begin(), quoted.end(),
                            std::make_pair(std::string("st"), IMStickyPostProxy::millisecondsText(startAfter))),
                  quoted.end());
        EXPECT_NE(std::find(quoted.begin(), quoted.end(),
                            std::make_pair(std::string("et"), IMStickyPostProxy::millisecondsText(endAfter))),
                  quoted.end());
    }
    // A date from another picker changes nothing.
    IMDateSelectView stranger;
    const size_t quotes = http.requestsTo(IMStickyPostProxy::kCostPath).size();
    view->selectedDateWithView(now + 3 * day, stranger);
    EXPECT_DOUBLE_EQ(view->startDate().value_or(0), lastStart);
    EXPECT_EQ(http.requestsTo(IMStickyPostProxy::kCostPath).size(), quotes);
}

// The immediate and plan views, like the free view, live through their 2 s after a commit, so
// the loading view comes down and the opener hears even when the view has been taken away.
TEST_F(TopPlacementViewsTest, AViewTakenAwayAfterItsCommitStillFinishes) {
    top.setCost("30");
    // The immediate view goes first and leaves a placement on the peer, which the plan round
    // cancels before it makes its own. The events are cleared too, so each round expects just one.
    for (const bool plan : {false, true}) {
        SCOPED_TRACE(plan ? "plan" : "immediate");
        opener->events.clear();
        if (plan) {  // the immediate placement made first goes
            proxy.cancelStickyPostWithStickyPostReqInfo(*topPlacementPost(0));
            settle();
            ASSERT_EQ(top.placement(kDemoUid, "30001"), "");
        }
        auto host = showHost();
        // Held through the base type so that one removal path serves both views. The typed
        // pointers p and n end with their blocks, which leaves this as the test's only reference.
        std::shared_ptr<IMStickyPostBase> view;
        if (plan) {
            auto p = IMStickyPostWithPlan::initWithStickyPostReqInfo(topPlacementPost());
            place(p, host);
            p->setPlanItems(topViewModels<IMStickyPostPlanDataModel>(R"([{"key":2,"value":"午"}])"));
            settle();
            p->submitClickHander();
            view = p;
        } else {
            auto n = IMStickyPostWithNow::initWithStickyPostReqInfo(topPlacementPost());
            place(n, host);
            n->setImmediatalyItems(topViewModels<IMStickyPostImmediatelyDataMoel>(
                R"([{"period":24,"price":"9.9"},{"period":72,"price":"25"},{"period":168,"price":"50"}])"));
            n->submitClickHander();
            view = n;
        }
        settle();
        ASSERT_EQ(commits(), plan ? 2u : 1u);
        // Makes sure the view is taken away during the wait, while the loading view is still up;
        // otherwise its later absence would prove nothing.
        ASSERT_TRUE(IMUIUtility::loadingView());
        // Both steps are needed: one drops the host's hold on the view, the other the test's. What
        // follows then depends on the view being kept alive by its own pending work.
        view->removeFromSuperview();
        view.reset();
        settle(2.0);
        EXPECT_FALSE(IMUIUtility::loadingView());
        EXPECT_EQ(opener->events, std::vector<std::string>{plan ? "new 30001 4" : "new 30001 0"});
        // Lets the hint run out, so that the next round doesn't start with it still showing.
        settle(IMUIUtility::kHintDuration + 0.5);
    }
}
