/*
 * Drives the real payment screen against the local pay centre, from the account request at opening
 * to the result alert and the close. A test sets the centre's balance or scripts a reply before
 * the request that should meet it, opens the screen, taps as a person would, and waits for a
 * running total of requests. The usual path is account info, creation of the payment, an answer
 * from the WeChat or Alipay kit, and then an order query that confirms it. Shortcuts and detours
 * are covered too: a balance that pays alone, an agent card, a web page, refusals and an untrusted
 * server. Results are read from the recorded forms, from the labels and alerts, and from the
 * host's callbacks and close reports.
 */
#include "PayScreenFixture.h"

#include "net/HttpTransport.h"
#include "payment/net/PayQvCentre.h"
#include "payment/screens/payment/PaymentViewController.h"
#include "payment/wap/WapPaymentViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/WebView.h"

using payqv::PaymentViewController;
using PaymentRecord = peer::PayCentreService::Record;

class PaymentScreenTest : public PayScreenTest {
protected:
    // Opens the screen and waits for its account request's answer.
    std::shared_ptr<PaymentViewController> open(std::shared_ptr<payqv::PayQvOrder> order) {
        // Requests add up over the whole test, so the wait must count from here for a second
        // screen in the same test.
        const size_t before = centre_->records().size();
        openPayment(std::move(order));
        auto screen =
            std::dynamic_pointer_cast<PaymentViewController>(payqv::PayQv::payQvDefaultService().payment());
        // Not a fatal assertion: those return without a value and cannot be used in a function
        // that returns one. The caller may therefore get a null screen after a failure here.
        EXPECT_TRUE(screen && screen->isViewLoaded());
        EXPECT_TRUE(waitForRequests(before + 1));
        return screen;
    }
    // Needs at least one recorded request. It returns a copy, which stays as it was when later
    // requests arrive.
    PaymentRecord last() const { return centre_->records().back(); }
    static std::string text(const std::shared_ptr<ui::Label>& label) { return label ? label->text() : "<none>"; }
};

TEST_F(PaymentScreenTest, WeChatPaysWhatTheBalanceLeaves) {
    // Has to come before opening, because the screen asks for the account as it opens.
    centre_->setBalance("10");
    auto order = paymentOrder("25.00");
    order->isShowWapPay = true;
    auto screen = open(order);
    const PaymentRecord info = last();
    EXPECT_EQ(info.path, payqv::PayQvCentre::kGetInfo);
    EXPECT_EQ(info.form, (std::vector<std::pair<std::string, std::string>>{
                             {"merid", "M100"}, {"userid", "24601"}, {"platfrom", "app"}}));
    EXPECT_EQ(header(info, "Cookie"), kCookie);
    EXPECT_EQ(text(screen->balanceAmountLabel), "￥10.00");
    // 25.00 ordered less the balance of 10 leaves 15.00 for the channel.
    EXPECT_EQ(text(screen->needPayLabel), "￥15.00");
    EXPECT_EQ(screen->amountLabel()->text(), "25.00");
    EXPECT_EQ(text(screen->merNameLabel), "Qv支付");
    EXPECT_EQ(text(screen->proNameLabel), "职位置顶 7天");
    EXPECT_TRUE(screen->checkBoxButton->isSelected());
    EXPECT_FALSE(screen->isBalancePay);
    // The balance does not cover the order and no channel is chosen yet, so there is nothing to
    // pay with.
    EXPECT_FALSE(screen->payButton->isEnabled());
    // Three channels are shown here; the test with the web channel alone expects 52, so each
    // further row adds 50.
    EXPECT_EQ(screen->thirdView->frame().height(), 152);
    screenshot("payment-screen");

    ASSERT_TRUE(tapLabel("微信支付"));
    // This is the screen's own index. The form below carries 117 for the same channel, while 101
    // as a `channelId` belongs to the web channel, so the two must not be mixed.
    EXPECT_EQ(screen->selectedTypeIndex, 101);
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    // Two in all: the account request and the creation of the payment.
    ASSERT_TRUE(waitForRequests(2));
    const PaymentRecord create = last();
    EXPECT_EQ(create.path, payqv::PayQvCentre::kCreatePay);
    EXPECT_EQ(create.form.size(), 17u);
    EXPECT_EQ(formValue(create, "channelId"), "117");
    EXPECT_EQ(formValue(create, "accountpay"), "1");
    // The form carries the full price, not the 15.00 left to pay; `accountpay` of 1 says that the
    // balance is used as well.
    EXPECT_EQ(formValue(create, "orderMoney"), "25.00");
    EXPECT_EQ(formValue(create, "validPayTime"), "");
    // The id travels enciphered and can be read here because SetUp gave client and centre the same
    // key.
    EXPECT_EQ(centre_->decipher(formValue(create, "appid")), std::string(kWeChatId));
    EXPECT_TRUE(create.refusal.empty()) << create.refusal;

    ASSERT_EQ(fd::WeChatKit::shared().payRequests.size(), 1u);
    EXPECT_FALSE(fd::WeChatKit::shared().payRequests[0].prepayId.empty());
    // The kit's answer is a return URL, passed to the service as the app would on being reopened.
    EXPECT_TRUE(payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(fd::WeChatKit::shared().answerPay(0)));
    ASSERT_TRUE(waitForRequests(3));
    // WeChat's success is not taken as final: the screen asks the centre about the order before it
    // reports anything.
    EXPECT_EQ(last().path, payqv::PayQvCentre::kGetOrder);
    EXPECT_EQ(formValue(last(), "payid"), centre_->issuedPayIds().back());

    ASSERT_EQ(host_->callbacks.size(), 1u);
    // The amount reported is the part paid through the channel, 15.00, not the order's 25.00.
    EXPECT_EQ(host_->callbacks[0], payqv::PayQvResult::success("支付成功", std::string("15.00")));
    EXPECT_EQ(alertMessage(), "支付成功");
    screenshot("payment-result-alert");
    // The callback has already come, but the screen closes, and the delegate hears of it, once the
    // alert is dismissed.
    EXPECT_TRUE(host_->gone.empty());
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    ASSERT_EQ(host_->gone.size(), 1u);
    EXPECT_EQ(host_->gone[0].result, host_->callbacks[0]);
    EXPECT_FALSE(host_->gone[0].userClosed);
}

// The balance spent while WeChat waits: the pay centre no longer takes the payment, so WeChat's
// "paid" comes back failed, the person is told so and nothing is paid.
TEST_F(PaymentScreenTest, APaymentWhoseBalancePartWasSpentMeanwhileFails) {
    centre_->setBalance("10");
    auto screen = open(paymentOrder("25.00"));
    ASSERT_TRUE(tapLabel("微信支付"));
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(2));
    ASSERT_EQ(last().path, payqv::PayQvCentre::kCreatePay);
    // Changed after the payment was created and before WeChat answers, so the 10 the payment
    // counted on is gone.
    centre_->setBalance("0");
    // The test asks for success, but the kit is connected to the centre, which refuses the
    // payment, and the answer becomes -1.
    const std::string back = fd::WeChatKit::shared().answerPay(0);
    EXPECT_EQ(back, std::string(kWeChatId) + "://pay/?ret=-1");
    EXPECT_TRUE(payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(back));
    settle();
    EXPECT_EQ(alertMessage(), "支付失败");
    // This failed return shows an alert without a callback, and no order query follows. An Alipay
    // failure completed in place, tested further down, does call back.
    EXPECT_TRUE(host_->callbacks.empty());
    EXPECT_TRUE(centre_->recordsTo(payqv::PayQvCentre::kGetOrder).empty());
    EXPECT_FALSE(centre_->channelPaid(centre_->issuedPayIds().back()));
}

TEST_F(PaymentScreenTest, AReplyWithoutAnAccountIsAskedAgainOnPay) {
    peer::PayCentreService::Script bare;
    // The reply counts as successful but carries no account, which leaves `accountInfoDict` empty
    // without an error alert.
    bare.resCode = "0";
    centre_->script(payqv::PayQvCentre::kGetInfo, bare);
    const size_t before = centre_->records().size();
    auto screen = open(paymentOrder("25.00"));
    EXPECT_FALSE(screen->accountInfoDict);
    ASSERT_TRUE(tapLabel("微信支付"));
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    // Three requests: the bare account reply, the account asked again on pay, and the creation.
    // The script serves one request, so the second account reply is a normal one.
    ASSERT_TRUE(waitForRequests(before + 3));
    const auto records = centre_->records();
    EXPECT_EQ(records[before + 1].path, payqv::PayQvCentre::kGetInfo);
    EXPECT_EQ(records[before + 2].path, payqv::PayQvCentre::kCreatePay);
    EXPECT_TRUE(screen->accountInfoDict);
}

TEST_F(PaymentScreenTest, ABalanceThatCoversTheOrderPaysAlone) {
    // One balance above the price and one exactly equal to it: equality counts as covering.
    for (const char* balance : {"30", "25.00"}) {
        SCOPED_TRACE(balance);
        centre_->setBalance(balance);
        const size_t before = centre_->records().size();
        auto screen = open(paymentOrder("25.00"));
        EXPECT_TRUE(screen->isBalancePay);
        EXPECT_EQ(text(screen->needPayLabel), "￥0.00");
        EXPECT_TRUE(screen->payButton->isEnabled());
        EXPECT_FALSE(screen->weixin->isEnabled());
        // Channel taps do nothing now.
        ASSERT_TRUE(tapLabel("支付宝支付"));
        // The tap reaches the row but selects nothing, so the index stays 0.
        EXPECT_EQ(screen->selectedTypeIndex, 0);
        ASSERT_TRUE(ui::drive::tap(*screen->payButton));
        ASSERT_TRUE(waitForRequests(before + 2));
        EXPECT_EQ(formValue(last(), "accountpay"), "1");
        // The key is sent with an empty value; a missing key would read "<absent>".
        EXPECT_EQ(formValue(last(), "channelId"), "");
        // One in each round, since opening a screen clears the callbacks of the round before.
        ASSERT_EQ(host_->callbacks.size(), 1u);
        EXPECT_EQ(host_->callbacks[0].code, 0);
        EXPECT_EQ(host_->callbacks[0].desc, "支付成功");
        EXPECT_TRUE(fd::WeChatKit::shared().payRequests.empty());
        EXPECT_TRUE(fd::AlipayKit::shared().payments.empty());
        // With no channel involved, the reply to the creation settles the payment and no order
        // query is made.
        EXPECT_TRUE(centre_->recordsTo(payqv::PayQvCentre::kGetOrder).empty());
        // Dismissing the alert closes the screen, so the next round starts without one open.
        EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
        settle();
        ASSERT_EQ(host_->gone.size(), 1u);
        EXPECT_FALSE(host_->gone[0].userClosed);
    }
}

TEST_F(PaymentScreenTest, AClearedBoxPaysTheWholeOrderThroughAChannel) {
    centre_->setBalance("30");
    auto screen = open(paymentOrder("25.00"));
    ASSERT_TRUE(tapLabel("推广余额"));
    EXPECT_FALSE(screen->isSelectedCheckbox);
    EXPECT_FALSE(screen->checkBoxButton->isSelected());
    EXPECT_FALSE(screen->isBalancePay);
    // With the box cleared the balance of 30 no longer counts, and the full price is due.
    EXPECT_EQ(text(screen->needPayLabel), "￥25.00");
    EXPECT_FALSE(screen->payButton->isEnabled());
    ASSERT_TRUE(tapLabel("支付宝支付"));
    EXPECT_TRUE(screen->payButton->isEnabled());
    // Ticked again the balance covers it; cleared again the chosen channel stays.
    ASSERT_TRUE(tapLabel("推广余额"));
    EXPECT_TRUE(screen->isBalancePay);
    ASSERT_TRUE(tapLabel("推广余额"));
    EXPECT_FALSE(screen->isBalancePay);
    // Ticking the box made the balance pay alone for a moment, but the earlier choice of Alipay
    // survives and needs no new tap.
    EXPECT_TRUE(screen->payApp->isEnabled());
    EXPECT_TRUE(screen->payButton->isEnabled());
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(2));
    // 2 stands for a payment without the balance, where the other tests see 1.
    EXPECT_EQ(formValue(last(), "accountpay"), "2");
    EXPECT_EQ(formValue(last(), "channelId"), "119");

    // The account fetched again by the pay action while the box is cleared: no balance-only
    // payment, the chosen channel pays the whole order.
    peer::PayCentreService::Script refused;
    refused.resCode = "1";
    refused.resMsg = "账户查询失败";
    centre_->script(payqv::PayQvCentre::kGetInfo, refused);
    screen = open(paymentOrder("25.00"));
    EXPECT_EQ(alertTitle(), "发生了错误");
    EXPECT_EQ(alertMessage(), "账户查询失败");
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    // The sign here is the narrow ¥, while labels filled from an account reply use the wide ￥. The
    // comparison is exact, so the two are not interchangeable.
    EXPECT_EQ(text(screen->balanceAmountLabel), "¥0.00");
    EXPECT_FALSE(screen->accountInfoDict);
    ASSERT_TRUE(tapLabel("推广余额"));
    ASSERT_TRUE(tapLabel("支付宝支付"));
    const size_t before = centre_->records().size();
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    // The pay tap fetches the account first and goes on to create the payment by itself once the
    // reply is in.
    ASSERT_TRUE(waitForRequests(before + 2));
    auto all = paths();
    EXPECT_EQ(all[before], payqv::PayQvCentre::kGetInfo);
    EXPECT_EQ(all[before + 1], payqv::PayQvCentre::kCreatePay);
    // The fetched balance of 30 would cover the order, but the cleared box takes precedence.
    EXPECT_FALSE(screen->isBalancePay);
    EXPECT_EQ(formValue(last(), "accountpay"), "2");
    EXPECT_EQ(formValue(last(), "channelId"), "119");
    // One Alipay payment from each half of the test.
    EXPECT_EQ(fd::AlipayKit::shared().payments.size(), 2u);
}

TEST_F(PaymentScreenTest, AlipayByCompletionAndByItsReturn) {
    centre_->setBalance("0");
    auto screen = open(paymentOrder("25.00"));
    // A balance of 0 hides the box but the balance stays in use.
    EXPECT_TRUE(screen->checkBoxButton->isHidden());
    // The balance label moves to the place of the hidden box, so no gap is left.
    EXPECT_EQ(screen->balanceLabel->frame().x(), screen->checkBoxButton->frame().x());
    ASSERT_TRUE(tapLabel("支付宝支付"));
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(2));
    // An empty balance still counts as in use; only clearing the box gives 2.
    EXPECT_EQ(formValue(last(), "accountpay"), "1");
    ASSERT_TRUE(fd::AlipayKit::shared().completeInPlace(6001));
    settle();
    EXPECT_EQ(alertMessage(), "支付失败");
    ASSERT_EQ(host_->callbacks.size(), 1u);
    EXPECT_EQ(host_->callbacks[0], payqv::PayQvResult::failure("支付失败"));
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    // A failure leaves the screen open with Alipay still chosen, which lets the next tap pay again
    // at once.
    EXPECT_TRUE(host_->gone.empty());

    // Again: a new payment order, confirmed with its new id after the Alipay app's return.
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(3));
    // Each attempt creates a payment with its own id, so the query below must carry this one and
    // not that of the failed attempt.
    const std::string second = centre_->issuedPayIds().back();
    EXPECT_TRUE(payqv::PayQv::payQvDefaultService().payQvhandleOpenURL(fd::AlipayKit::shared().answer(9000)));
    // The total so far is account, two creations and one query.
    ASSERT_TRUE(waitForRequests(4));
    EXPECT_EQ(formValue(last(), "payid"), second);
    EXPECT_EQ(alertMessage(), "支付成功");
    ASSERT_EQ(host_->callbacks.size(), 2u);
    EXPECT_EQ(host_->callbacks[1].code, 0);
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();

    // Paid in place.
    screen = open(paymentOrder("25.00"));
    ASSERT_TRUE(tapLabel("支付宝支付"));
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    // The new screen adds its account request and a creation to the four before.
    ASSERT_TRUE(waitForRequests(6));
    ASSERT_TRUE(fd::AlipayKit::shared().completeInPlace(9000));
    // A completion in place is confirmed by an order query too, just like a return by URL.
    ASSERT_TRUE(waitForRequests(7));
    EXPECT_EQ(last().path, payqv::PayQvCentre::kGetOrder);
    EXPECT_EQ(alertMessage(), "支付成功");
}

TEST_F(PaymentScreenTest, TheAgentCardShowsWhatCameAndClosesAsTheUsersClose) {
    centre_->setBalance("0");
    peer::PayCentreService::Script agent;
    agent.proxyInfoJson = R"({"proxyname":"城西推广代理","linkman":"李经理","tel":"010-8888"})";
    centre_->script(payqv::PayQvCentre::kCreatePay, agent);
    auto screen = open(paymentOrder("25.00"));
    ASSERT_TRUE(tapLabel("微信支付"));
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_TRUE(shows("支付提示信息"));
    EXPECT_TRUE(shows("城西推广代理"));
    EXPECT_TRUE(shows("李经理"));
    EXPECT_TRUE(shows("010-8888"));
    // The reply names an agent, so the card takes the place of the payment and WeChat is never
    // called.
    EXPECT_TRUE(fd::WeChatKit::shared().payRequests.empty());
    screenshot("payment-screen-agent-card");
    ASSERT_TRUE(tapLabel("关闭"));
    settle();
    ASSERT_EQ(host_->gone.size(), 1u);
    // Closing the card closes the screen as a user close: no result, and no callback to the entry.
    EXPECT_FALSE(host_->gone[0].result);
    EXPECT_TRUE(host_->gone[0].userClosed);
    EXPECT_TRUE(host_->callbacks.empty());
}

TEST_F(PaymentScreenTest, TheWebChannelShowsThePageAndConfirmsItsResult) {
    centre_->setBalance("0");
    auto order = paymentOrder("25.00");
    order->isShowWXPay = false;
    order->isShowAliPay = false;
    order->isShowWapPay = true;
    auto screen = open(order);
    // One channel row instead of three.
    EXPECT_EQ(screen->thirdView->frame().height(), 52);

    // JSON instead of the page: its message, or the agents.
    peer::PayCentreService::Script refused;
    refused.resCode = "1";
    refused.resMsg = "网页支付暂停";
    centre_->script(payqv::PayQvCentre::kCreatePay, refused);
    ASSERT_TRUE(tapLabel("支付宝网页支付"));
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    // The refusal comes back as JSON where a page was expected, and its message is shown in an
    // alert.
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(formValue(last(), "channelId"), "101");
    EXPECT_EQ(alertTitle(), "发生了错误");
    EXPECT_EQ(alertMessage(), "网页支付暂停");
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));

    // The page: the web screen is pushed and shows it.
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    ASSERT_TRUE(waitForRequests(3));
    auto* nav = screen->navigationController();
    ASSERT_TRUE(nav);
    auto* wap = dynamic_cast<payqv::WapPaymentViewController*>(nav->topViewController());
    ASSERT_TRUE(wap);
    EXPECT_EQ(wap->payType, 0);
    EXPECT_EQ(wap->cookie, kCookie);
    ASSERT_EQ(wap->wap()->htmlLoads().size(), 1u);
    EXPECT_NE(wap->wap()->htmlLoads()[0].find("<form"), std::string::npos);
    wap->wap()->finishLoad();
    screenshot("payment-web-page");

    // The result page's address inside another link's query is not taken.
    const std::string http = payqv::PayQvCentre::httpBase();
    // True means the page may follow the link. The result address stands inside the query of
    // another host's link, so a search anywhere in the URL would wrongly match it.
    EXPECT_TRUE(wap->wap()->followLink("http://other.example/go?to=" + http + "/payservice/apppayreturn?pay_id=P9"));
    settle();
    EXPECT_EQ(nav->topViewController(), wap);
    EXPECT_EQ(centre_->records().size(), 3u);
    // The result page: the screen leaves and the payment screen confirms its pay id.
    EXPECT_FALSE(wap->wap()->followLink(http + "/payservice/apppayreturn?pay_id=P1&x=y"));
    ASSERT_TRUE(waitForRequests(4));
    EXPECT_EQ(nav->topViewController(), screen.get());
    EXPECT_EQ(last().path, payqv::PayQvCentre::kGetOrder);
    EXPECT_EQ(formValue(last(), "payid"), "P1");
    EXPECT_EQ(screen->payid, std::string("P1"));
}

TEST_F(PaymentScreenTest, ALongMerchantNamePushesTheRestDown) {
    auto order = paymentOrder("25.00");
    order->isShowAccountInfo = false;
    auto screen = open(order);
    // Without account info the balance section is not built, and the balance is not counted on.
    EXPECT_FALSE(screen->secondView);
    EXPECT_FALSE(screen->isSelectedCheckbox);
    // The scroll view fills the view as it lies under the navigation bar, not the whole window.
    EXPECT_EQ(screen->view()->frame(), ui::Rect(0, 64, 320, 504));
    EXPECT_EQ(screen->mainScrollView->frame(), ui::Rect(0, 0, 320, 504));
    // The account request still fills the merchant line.
    EXPECT_EQ(text(screen->merNameLabel), "Qv支付");
    // The position before the name grows, against which both later layouts are measured.
    const double payTop = screen->payButton->frame().y();
    const double cardHeight = screen->firstView->frame().height();
    // One line keeps the layout as built.
    EXPECT_EQ(payTop, screen->thirdView->frame().maxY() + 10);
    EXPECT_EQ(screen->merNameLabel->frame().height(), 15);
    screen->updateMerName("一个很长很长的商户名称，需要两行以上才能完整显示出来的推广服务有限公司北京分公司");
    const double grown = screen->payButton->frame().y() - payTop;
    EXPECT_GT(grown, 10);
    // The card grows by exactly as much as the button moves, so the distances between the parts
    // stay the same.
    EXPECT_EQ(screen->firstView->frame().height(), cardHeight + grown);
    EXPECT_EQ(screen->mainScrollView->contentSize().height, screen->payButton->frame().y() + 117);
    // A short name again takes the layout back.
    screen->updateMerName("短名");
    // A short name restores the first position exactly, so growth from earlier names must not add
    // up.
    EXPECT_EQ(screen->payButton->frame().y(), payTop);
}

TEST_F(PaymentScreenTest, AnUntrustedPayCentreGetsNothing) {
    // The pay centre's authority is not trusted: every request fails before anything is sent.
    HttpTransport::shared().setCAFile(previousCa_);
    // The `open` helper will not do here: it waits for a recorded request, and none arrives.
    openPayment(paymentOrder("25.00"));
    auto screen = std::dynamic_pointer_cast<PaymentViewController>(payqv::PayQv::payQvDefaultService().payment());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(waitFor([&] { return !alertMessage().empty(); }));
    EXPECT_EQ(alertTitle(), "发生了错误");
    // A search from position 0 that returns 0 means the message begins with this text; more may
    // follow it.
    EXPECT_EQ(alertMessage().rfind("网络请求异常，请稍后重试！", 0), 0u) << alertMessage();
    EXPECT_TRUE(ui::drive::tapAlertButton("好的"));
    settle();
    ASSERT_TRUE(tapLabel("微信支付"));
    ASSERT_TRUE(ui::drive::tap(*screen->payButton));
    // The first alert was dismissed above, so a message seen now comes from the pay tap.
    ASSERT_TRUE(waitFor([&] { return !alertMessage().empty(); }));
    EXPECT_EQ(alertMessage().rfind("网络请求异常，请稍后重试！", 0), 0u) << alertMessage();
    // The TLS handshake fails before any HTTP request is sent, so the centre has recorded neither
    // attempt.
    EXPECT_TRUE(centre_->records().empty());
    EXPECT_TRUE(host_->callbacks.empty());
}
