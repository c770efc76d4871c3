#include "PayScreenFixture.h"

#include "payment/net/PayQvCentre.h"
#include "payment/screens/recharge/RechargeViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TextField.h"

using payqv::RechargeViewController;
using Record = peer::PayCentreService::Record;

class RechargeScreenTest : public PayScreenTest {
protected:
    // Opens the order through the payment service, then asks that service for the screen it now
    // holds. The check is an EXPECT because gtest's ASSERT macros need a void function, so a
    // failed cast is reported here and still returned as null.
    std::shared_ptr<RechargeViewController> open(std::shared_ptr<payqv::PayQvRechargeOrder> order) {
        openRecharge(std::move(order));
        auto screen =
            std::dynamic_pointer_cast<RechargeViewController>(payqv::PayQv::payQvDefaultService().recharge());
        EXPECT_TRUE(screen && screen->isViewLoaded() && screen->textField);
        return screen;
    }
    // Types the amount, picks the channel by its row and taps the pay button.
    void pay(RechargeViewController& screen, const std::string& amount, const std::string& channel) {
        // Typing adds to what the field already holds, so it is emptied first. The channel tap
        // below toggles: calling pay twice on one screen with the same channel would clear the
        // choice and fail the enabled check. That is why retries in these tests tap the pay button
        // directly.
        screen.textField->setText("");
        ui::drive::type(*screen.textField, amount);
        ASSERT_TRUE(tapLabel(channel));
        ASSERT_TRUE(screen.payButton->isEnabled());
        ASSERT_TRUE(ui::drive::tap(*screen.payButton));
    }
    // Returns a copy, so a test can keep one request while later ones are recorded. It needs at
    // least one record, hence the waitForRequests before it is used.
    Record last() const { return centre_->records().back(); }
};

// One screen serves the whole table, with the order's type and the field's text changed between
// taps. The limit is inclusive: 1000000 passes the amount check and 1000000.01 does not. Type 13
// is refused even with a good amount.
TEST_F(RechargeScreenTest, AmountChecksAsOneTable) {
    auto screen = open(rechargeOrder(10));
    ASSERT_TRUE(screen);
    // Chosen once for the whole table: the pay button is disabled without a channel, and a refusal
    // leaves the choice in place.
    ASSERT_TRUE(tapLabel("支付宝支付"));
    struct Case {
        const char* text;
        int type;
        const char* refusal;  // nullptr: the order is created
    } cases[] = {
        {"", 10, RechargeViewController::kEmptyAmount},
        {"abc", 10, RechargeViewController::kBadAmount},
        {"0", 10, RechargeViewController::kBadAmount},
        {"-3", 11, RechargeViewController::kBadAmount},
        {"1000000.01", 10, RechargeViewController::kTooMuch},
        {"1000000", 13, RechargeViewController::kBadType},
        {"1000000", 10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text + std::string(" type ") + std::to_string(c.type));
        screen->payOrder->rechargeType = c.type;
        // setText goes round the typing filter, which is how "abc" and "-3" can reach the checks
        // made on the pay button's tap.
        screen->textField->setText(c.text);
        const size_t before = centre_->records().size();
        ASSERT_TRUE(ui::drive::tap(*screen->payButton));
        settle();
        if (c.refusal) {
            EXPECT_EQ(alertTitle(), "");
            EXPECT_EQ(alertMessage(), c.refusal);
            EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
            settle();
            // A refused amount is stopped on the screen itself; nothing was sent to the pay
            // centre.
            EXPECT_EQ(centre_->records().size(), before);
        } else {
            // Type 10 has no gift query, so the single new request is the creation, and its amount
            // has been written out with two decimals.
            ASSERT_TRUE(waitForRequests(before + 1));
            EXPECT_EQ(last().path, payqv::PayQvCentre::kCreateRecharge);
            EXPECT_EQ(formValue(last(), "orderMoney"), "1000000.00");
        }
    }
}

// The filter drops the characters that do not fit and keeps the rest: "12a.b3" typed into an empty
// field loses a and b and leaves 12.3. A leading point, a second point and a third decimal are
// refused.
TEST_F(RechargeScreenTest, TheFieldTakesDigitsAndAtMostTwoDecimals) {
    auto screen = open(rechargeOrder(10));
    auto& field = *screen->textField;
    EXPECT_EQ(field.text(), "");
    EXPECT_EQ(field.placeholder(), "请输入充值金额");
    struct Case {
        const char* start;
        const char* typed;
        const char* result;
    } cases[] = {
        {"", "0.5", "0.5"},   {"0.5", "5", "0.55"}, {"0.55", "1", "0.55"}, {"0.5", ".", "0.5"},
        {"", ".", ""},        {"", "12a.b3", "12.3"}, {"7", "-", "7"},    {"12", ".05", "12.05"},
    };
    for (const auto& c : cases) {
        field.setText(c.start);
        ui::drive::type(field, c.typed);
        EXPECT_EQ(field.text(), c.result) << c.start << " + " << c.typed;
    }
    // A deletion is always taken.
    field.setText("1.25");
    // 1.25 already has both its decimals, a state in which another digit would be refused, so this
    // shows that the filter does not block deleting.
    field.becomeFirstResponder();
    EXPECT_TRUE(field.deleteBackward());
    EXPECT_EQ(field.text(), "1.2");

    // A fixed amount fills the field, which cannot be edited; none (or 0) leaves it empty.
    auto fixed = rechargeOrder(12);
    fixed->orderMoney = "30.50";
    fixed->isMoneyEditable = false;
    screen = open(fixed);
    EXPECT_EQ(screen->textField->text(), "30.50");
    EXPECT_FALSE(screen->textField->isEnabled());
    auto zero = rechargeOrder(12);
    zero->orderMoney = "0";
    screen = open(zero);
    EXPECT_EQ(screen->textField->text(), "");
    EXPECT_TRUE(screen->textField->isEnabled());
}

// The channel box is 50 points a row plus 2, and the pay button sits 10 below it. With three
// channels the box runs from 84 to 84 + 152 = 236 and the button starts at 246.
TEST_F(RechargeScreenTest, ChannelsLayOutAndChoose) {
    auto all = rechargeOrder(12);
    all->isShowWapPay = true;
    auto screen = open(all);
    EXPECT_EQ(screen->amountBox()->frame(), ui::Rect(10, 15, 300, 40));
    EXPECT_EQ(screen->channelBox()->frame(), ui::Rect(10, 84, 300, 152));
    EXPECT_EQ(screen->payButton->frame(), ui::Rect(10, 246, 300, 43));
    EXPECT_EQ(screen->mainScroll->contentSize(), ui::Size(320, 363));
    // The scroll view fills the view as it lies under the navigation bar, not the whole window.
    EXPECT_EQ(screen->view()->frame(), ui::Rect(0, 64, 320, 504));
    EXPECT_EQ(screen->mainScroll->frame(), ui::Rect(0, 0, 320, 504));
    EXPECT_FALSE(screen->payButton->isEnabled());
    auto* title = dynamic_cast<ui::Label*>(screen->navigationItem().titleView().get());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text(), "Qv充值");
    screenshot("recharge-screen");

    // A radio toggles (the row's button lies over it); a row selects its radio and clears the
    // others; the same row again clears it.
    screen->weixin->sendActionsForControlEvents(ui::TouchUpInside);
    // selectedTypeIndex is 101 for WeChat, 102 for the Alipay app, 103 for the Alipay web page and
    // 0 for no choice; the pay button is enabled only while a channel is chosen.
    EXPECT_EQ(screen->selectedTypeIndex, 101);
    EXPECT_TRUE(screen->payButton->isEnabled());
    ASSERT_TRUE(tapLabel("支付宝网页支付"));
    EXPECT_EQ(screen->selectedTypeIndex, 103);
    EXPECT_FALSE(screen->weixin->isSelected());
    EXPECT_TRUE(screen->payWap->isSelected());
    ASSERT_TRUE(tapLabel("支付宝网页支付"));
    EXPECT_EQ(screen->selectedTypeIndex, 0);
    EXPECT_FALSE(screen->payWap->isSelected());
    EXPECT_FALSE(screen->payButton->isEnabled());
    screen->payApp->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(screen->selectedTypeIndex, 102);
    screen->payApp->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_EQ(screen->selectedTypeIndex, 0);
    EXPECT_FALSE(screen->payButton->isEnabled());

    // A hidden channel lets the rows below it move up; one channel leaves one 52-point row.
    struct Case {
        bool wx, app, wap;
        double height;
        std::vector<double> rowTops;
    } cases[] = {
        {true, false, true, 102, {0, 50}}, {false, true, true, 102, {0, 51}}, {true, true, false, 102, {0, 51}},
        {false, true, false, 52, {0}},     {false, false, false, 2, {}},
    };
    // The flags are set before the screen is opened, with a new order for each row. Two channels
    // give a height of 102 and a button at 84 + 102 + 10 = 196; none gives 2 and 96.
    for (const auto& c : cases) {
        auto order = rechargeOrder(10);
        order->isShowWXPay = c.wx;
        order->isShowAliPay = c.app;
        order->isShowWapPay = c.wap;
        screen = open(order);
        EXPECT_EQ(screen->channelBox()->frame().height(), c.height);
        std::vector<double> tops;
        for (auto& row : screen->channelBox()->subviews()) tops.push_back(row->frame().y());
        // Comparing the whole list also checks the number of rows: a hidden channel has no subview
        // at all in the box, rather than an invisible one.
        EXPECT_EQ(tops, c.rowTops);
        EXPECT_EQ(screen->payButton->frame().y(), 84 + c.height + 10);
    }
}

// Follows a type 12 recharge from end to end: gift query, gift card, creation, WeChat,
// confirmation, result alert, close. The running request totals 1, 2 and 3 mark the query, the
// creation and the confirmation.
TEST_F(RechargeScreenTest, TypeTwelveOffersTheGiftThenPaysWithWeChat) {
    auto screen = open(rechargeOrder(12));
    pay(*screen, "100", "微信支付");
    ASSERT_TRUE(waitForRequests(1));
    const Record limit = last();
    EXPECT_EQ(limit.path, payqv::PayQvCentre::kCheckAppBidLimit);
    // The form is compared as ordered pairs, so a field that is added, renamed or moved fails
    // here, as does an amount without its two decimals.
    EXPECT_EQ(limit.form, (std::vector<std::pair<std::string, std::string>>{
                              {"orderMoney", "100.00"}, {"userId", "24601"}, {"platfrom", "app"}}));
    EXPECT_EQ(header(limit, "Cookie"), kCookie);
    EXPECT_TRUE(limit.refusal.empty()) << limit.refusal;

    // The gift card shows the amount and the gift as they came.
    EXPECT_TRUE(shows("优惠赠送信息"));
    EXPECT_TRUE(shows("100.00"));
    EXPECT_TRUE(shows("20"));
    screenshot("recharge-gift-card");
    // The creation waits for this tap; until then the gift query is the only request made.
    ASSERT_TRUE(tapLabel("继续"));
    ASSERT_TRUE(waitForRequests(2));
    const Record create = last();
    EXPECT_EQ(create.path, payqv::PayQvCentre::kCreateRecharge);
    EXPECT_EQ(formKeys(create), (std::vector<std::string>{"channelId", "buyAccountId", "merId", "payfrom",
                                                          "orderMoney", "productDesc", "productName", "notifyUrl",
                                                          "transType", "appid", "platfrom", "orderId",
                                                          "extensionInfo"}));
    EXPECT_EQ(formValue(create, "channelId"), "117");
    EXPECT_EQ(formValue(create, "transType"), "2");
    EXPECT_EQ(formValue(create, "orderMoney"), "100.00");
    EXPECT_EQ(formValue(create, "merId"), "");
    // The WeChat app id travels enciphered, so it is deciphered before comparing. An Alipay order
    // sends this field empty, as the next test checks.
    EXPECT_EQ(centre_->decipher(formValue(create, "appid")), std::string(kWeChatId));
    EXPECT_TRUE(create.refusal.empty()) << create.refusal;
    // The absent texts were filled on the order itself.
    EXPECT_EQ(screen->payOrder->notifyUrl, std::string());

    // WeChat got the payment; its return confirms the pay id the creation gave.
    ASSERT_EQ(fd::WeChatKit::shared().payRequests.size(), 1u);
    EXPECT_FALSE(fd::WeChatKit::shared().payRequests[0].prepayId.empty());
    ASSERT_FALSE(centre_->issuedPayIds().empty());
    // The screen keeps the pay id from the creation, because the confirmation sent after WeChat's
    // return has to name it.
    EXPECT_EQ(screen->payid, centre_->issuedPayIds().back());
    EXPECT_TRUE(payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(fd::WeChatKit::shared().answerPay(0)));
    ASSERT_TRUE(waitForRequests(3));
    EXPECT_EQ(last().path, payqv::PayQvCentre::kGetOrder);
    EXPECT_EQ(formValue(last(), "payid"), centre_->issuedPayIds().back());
    EXPECT_EQ(formValue(last(), "userid"), "24601");

    // The host hears the result at once, the delegate once the screen has gone.
    ASSERT_EQ(host_->callbacks.size(), 1u);
    EXPECT_EQ(host_->callbacks[0], payqv::PayQvResult::success("充值成功", std::string()));
    EXPECT_EQ(alertMessage(), "充值成功");
    screenshot("recharge-result-alert");
    // The alert is still up here, so the screen has not closed and the delegate has heard nothing,
    // though the callback above has already come.
    EXPECT_TRUE(host_->gone.empty());
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    ASSERT_EQ(host_->gone.size(), 1u);
    EXPECT_EQ(host_->gone[0].result, payqv::PayQvResult::success("充值成功", std::string()));
    EXPECT_FALSE(host_->gone[0].userClosed);
    EXPECT_FALSE(hostScreen_->presentedViewController());
}

// The gift query depends on the type, the card on the answer. Type 12 with a gift of 0 still asks
// but shows no card; types 10 and 11 never ask, even with a gift of 20 set. transType comes out as
// the type less 10.
TEST_F(RechargeScreenTest, NoGiftOrOtherTypesGoStraightToTheOrder) {
    struct Case {
        int type;
        double gift;
        std::vector<std::string> paths;
        const char* transType;
    } cases[] = {
        {12, 0, {payqv::PayQvCentre::kCheckAppBidLimit, payqv::PayQvCentre::kCreateRecharge}, "2"},
        {10, 20, {payqv::PayQvCentre::kCreateRecharge}, "0"},
        {11, 20, {payqv::PayQvCentre::kCreateRecharge}, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        centre_->setBidLimit("2", c.gift);
        // Records from earlier rows remain, so this row's requests are those from this index on.
        const size_t before = centre_->records().size();
        auto screen = open(rechargeOrder(c.type));
        pay(*screen, "8.5", "支付宝支付");
        ASSERT_TRUE(waitForRequests(before + c.paths.size()));
        EXPECT_FALSE(shows("优惠赠送信息"));
        auto all = paths();
        EXPECT_EQ(std::vector<std::string>(all.begin() + before, all.end()), c.paths);
        EXPECT_EQ(formValue(last(), "transType"), c.transType);
        EXPECT_EQ(formValue(last(), "orderMoney"), "8.50");
        EXPECT_EQ(formValue(last(), "appid"), "");
        // The kit is shared between rows, so its payments are cleared before the next screen pays.
        fd::AlipayKit::shared().reset();
    }
}

TEST_F(RechargeScreenTest, AlipayOutcomesInPlaceAndThroughItsReturn) {
    auto screen = open(rechargeOrder(10));
    pay(*screen, "50", "支付宝支付");
    ASSERT_TRUE(waitForRequests(1));
    ASSERT_EQ(fd::AlipayKit::shared().payments.size(), 1u);
    EXPECT_EQ(fd::AlipayKit::shared().payments[0].scheme, "TessJobPayQvSDK");
    EXPECT_NE(fd::AlipayKit::shared().payments[0].orderString.find("&sign=\""), std::string::npos);

    // A failure: the host hears it, the screen stays for another try.
    ASSERT_TRUE(fd::AlipayKit::shared().completeInPlace(6001));
    settle();
    EXPECT_EQ(alertMessage(), "充值失败");
    ASSERT_EQ(host_->callbacks.size(), 1u);
    EXPECT_EQ(host_->callbacks[0], payqv::PayQvResult::failure("充值失败"));
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    EXPECT_TRUE(host_->gone.empty());
    // Still only the creation: a payment that failed in Alipay is not confirmed with the pay
    // centre.
    EXPECT_EQ(centre_->records().size(), 1u);

    // Again, paid in place: a new order, confirmed.
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(2));
    ASSERT_TRUE(fd::AlipayKit::shared().completeInPlace(9000));
    ASSERT_TRUE(waitForRequests(3));
    // The retry made a second order, so the id confirmed must be the newest one, not that of the
    // failed attempt.
    EXPECT_EQ(formValue(last(), "payid"), centre_->issuedPayIds().back());
    EXPECT_EQ(alertMessage(), "充值成功");
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    ASSERT_EQ(host_->gone.size(), 1u);
    EXPECT_EQ(host_->gone[0].result->code, 0);

    // Through the Alipay app's return.
    screen = open(rechargeOrder(10));
    pay(*screen, "50", "支付宝支付");
    // The count carries on from the first screen: three requests there, and this creation is the
    // fourth.
    ASSERT_TRUE(waitForRequests(4));
    EXPECT_TRUE(payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(fd::AlipayKit::shared().answer(9000)));
    ASSERT_TRUE(waitForRequests(5));
    EXPECT_EQ(last().path, payqv::PayQvCentre::kGetOrder);
    EXPECT_EQ(alertMessage(), "充值成功");
}

// Turning the tips off silences the alert for a result confirmed with the pay centre, and the
// screen then closes without a tap. A failure reported by WeChat itself still shows its alert and
// keeps the screen open.
TEST_F(RechargeScreenTest, WithoutTipsTheScreenClosesAtOnce) {
    auto order = rechargeOrder(10);
    order->isShowPayResultTips = false;
    auto screen = open(order);
    pay(*screen, "5", "微信支付");
    ASSERT_TRUE(waitForRequests(1));
    // WeChat's failure only shows the alert.
    payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(fd::WeChatKit::shared().payReturnURL(-2));
    settle();
    EXPECT_EQ(alertMessage(), "充值失败");
    // Unlike an Alipay failure, which reaches the host at once, WeChat's own failure is not passed
    // on, so the callback counted below comes from the confirmation.
    EXPECT_TRUE(host_->callbacks.empty());
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    // A success WeChat's server never told: the pay centre says it is not paid, the failure
    // comes with its message, and the screen closes.
    payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(fd::WeChatKit::shared().payReturnURL(0));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
    ASSERT_EQ(host_->callbacks.size(), 1u);
    EXPECT_EQ(host_->callbacks[0].code, -1);
    ASSERT_EQ(host_->gone.size(), 1u);
    // The callback and the closing carry the same failure, and the close does not count as the
    // user's.
    EXPECT_EQ(host_->gone[0].result, host_->callbacks[0]);
    EXPECT_FALSE(host_->gone[0].userClosed);
}

// Takes one screen through four answers to the creation request, scripting each before the tap
// that meets it. The first three leave the screen open with its channel chosen, so a plain tap on
// the pay button tries again.
TEST_F(RechargeScreenTest, RefusalsAgentsAndTransportFailures) {
    auto screen = open(rechargeOrder(10));
    // A refusal with its message; the screen stays.
    peer::PayCentreService::Script refused;
    refused.resCode = "9";
    refused.resMsg = "充值暂停";
    centre_->script(payqv::PayQvCentre::kCreateRecharge, refused);
    pay(*screen, "5", "支付宝支付");
    ASSERT_TRUE(waitForRequests(1));
    EXPECT_EQ(alertTitle(), "发生了错误");
    EXPECT_EQ(alertMessage(), "充值暂停");
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));

    // A plain body that is no JSON: the error branch with an empty message.
    peer::PayCentreService::Script plain;
    plain.plainBody = "<html>busy</html>";
    centre_->script(payqv::PayQvCentre::kCreateRecharge, plain);
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(alertTitle(), "发生了错误");
    EXPECT_EQ(alertMessage(), "");
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));

    // A status other than 200: only the failure.
    peer::PayCentreService::Script status;
    status.status = 404;
    centre_->script(payqv::PayQvCentre::kCreateRecharge, status);
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(3));
    // The number at the end of the message is the HTTP status of the answer.
    EXPECT_EQ(alertMessage(), "网络请求错误，请稍后重试！错误码：404");
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    // Checks that no second alert was waiting behind the first: a bad status must not also run the
    // error branch used for refusals.
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());

    // Agents instead: the recharge wording; closing the card closes the flow as a user close.
    peer::PayCentreService::Script agent;
    agent.proxyInfoJson = R"({"proxyname":"城东代理","linkman":"王","tel":"010-1","mobile":"139"})";
    centre_->script(payqv::PayQvCentre::kCreateRecharge, agent);
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(4));
    EXPECT_TRUE(shows("充值提示信息"));
    EXPECT_TRUE(shows("城东代理"));
    ASSERT_TRUE(tapLabel("关闭"));
    settle();
    ASSERT_EQ(host_->gone.size(), 1u);
    // A user close carries no result, whereas a finished payment has a result and userClosed
    // false.
    EXPECT_FALSE(host_->gone[0].result);
    EXPECT_TRUE(host_->gone[0].userClosed);
    // Covers the whole test: neither the refusal, the unreadable body, the bad status nor the
    // agent card was reported to the host as a payment result.
    EXPECT_TRUE(host_->callbacks.empty());
}
