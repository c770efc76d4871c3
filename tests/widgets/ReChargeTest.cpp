/*
 * Checks how IMReCharge turns recharge and web-page payment calls into payqv orders, and how
 * results from the payqv module come back as delegate calls. The fixture resets the shared
 * services, the recorded orders and payments, and sets the signed-in user, whose values then turn
 * up in the orders. Tests about order content read recharge_record; tests about outcomes count
 * calls on a delegate. Where a test opens a real flow, it moves the driven clock forward after
 * opening and after closing, because screens come and go over time and an outcome is reported only
 * once its screen has gone.
 */
#include "BridgeTestSupport.h"

#include <algorithm>
#include <functional>

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/screens/BaseViewController.h"
#include "payment/service/PayQv.h"
#include "services/WeChatKit.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "widgets/neighbours/IMPayModel.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/share/IMShareKitKeys.h"
#include "tests/support/RechargeRecord.h"

namespace {

// The two calls are counted apart, so a test can check which one came and how often, and a sum of
// zero proves that neither came.
struct ReChargeOutcomes : IMReChargeDelegate {
    int successes = 0, failures = 0;
    void reChargeSuccessCallBack() override { ++successes; }
    void reChargeFailCallBack() override { ++failures; }
};

}  // namespace

class ReChargeTest : public PeerWidgetTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first. The service, WeChatKit and the record lists are reached
        // through static accessors, so whatever an earlier test left in them would upset the
        // registration counts and the order indexes below.
        PeerWidgetTest::SetUp();
        payqv::PayQv::payQvDefaultService().reset();
        fd::WeChatKit::shared().reset();
        recharge_record::orders().clear();
        recharge_record::payments().clear();
        auto& user = IMMemMgr::sharedInstance();
        // These values come back in the orders: uid as buyAccountId, userPPU unchanged as cookie,
        // and the two flags as isShowWXPay and isShowAliPay. One flag is on and the other off, so
        // that mixing them up would fail a test.
        user.uid.set(10000001);
        user.userPPU = "PPU=\"UID=10000001&TK=t7\"; ";
        user.bOpenWechat = true;
        user.bOpenAlipay = false;
    }
    void TearDown() override
    {
        // A test that stopped early leaves observers holding its locals.
        IMReCharge::orderObserver() = nullptr;
        IMReCharge::paymentObserver() = nullptr;
        payqv::PayQv::payQvDefaultService().reset();
        PeerWidgetTest::TearDown();
    }
};

TEST_F(ReChargeTest, RegistersWithTheModule)
{
    auto recharge = IMReCharge::initWithViewController(screen);
    // A second object on the same screen shows what is done once and what is done again: the
    // WeChat registration count for the id stays at 1, while the service's delegate moves to the
    // newer object.
    auto second = IMReCharge::initWithViewController(screen);
    auto& service = payqv::PayQv::payQvDefaultService();
    const std::string id = IMShareKitKeys::settings().weChatAppId;
    EXPECT_EQ(service.weiXinAppId(), id);
    EXPECT_EQ(fd::WeChatKit::shared().registrationCount(id), 1);
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey("PayQvSDKAliAppURLScheme"), "TessJobPayQvSDK");
    // The service hands out its delegate through lock(), so it does not keep the object alive;
    // whoever creates an IMReCharge has to hold it for as long as reports are wanted.
    EXPECT_EQ(service.delegate().lock().get(), second.get());  // the last host hears the reports
    ASSERT_TRUE(service.navigationBarBgImage());
    // The bar background needs only one point of width.
    EXPECT_EQ(service.navigationBarBgImage()->size().width, 1);
    auto back = service.navigationBarBackButton();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->frame().size.width, 50);
    EXPECT_EQ(back->frame().size.height, 30);
    EXPECT_EQ(back->titleLabel().font().pointSize, 16);
}

TEST_F(ReChargeTest, RechargesBecomeModuleOrders)
{
    auto recharge = IMReCharge::initWithViewController(screen);
    // The eight calls cover the five recharge forms used here, and their order matters: call n is
    // described as "dn" and is compared with row n of the table below.
    recharge->imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid("Tessel充值", 11, "d1", 12.5f, false, "m-77");
    recharge->imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid("Tessel充值", 10, "d2", 0, true, std::nullopt);
    recharge->imTesselReChargeWithTypeWithDescWithMoney("Tessel充值", 10, "d3", 30);
    recharge->imTesselReChargeWithTypeWithDesc("Tessel充值", 12, "d4");
    recharge->imTesselReChargeWithMoneyWithMeridWithDesc("Tessel充值", 100, "m-1", "d5");
    // Zero money is treated differently by entry point. This form writes it out as "0", while the
    // longer form in the second call, also given 0, leaves orderMoney unset.
    recharge->imTesselReChargeWithTypeWithDescWithMoney("Tessel充值", 12, "d6", 0);
    // An empty merchant id is handed on as an empty string and is not turned into a missing one;
    // the fractional amount arrives as the text "7.5".
    recharge->imTesselReChargeWithMoneyWithMeridWithDesc("Tessel充值", 7.5f, "", "d7");
    recharge->imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid("Tessel充值", 12, "d8", -1, true, std::nullopt);
    // A hard stop, since the loop below indexes the records by table row.
    ASSERT_EQ(recharge_record::orders().size(), 8u);

    // Amounts become text without trailing zeros, so 12.5f gives "12.5" and 30 gives "30", while
    // the -1 of the last call gives no amount. The forms without an edit argument differ too: the
    // one taking a merchant id fixes the amount and uses type 12, the others leave the amount
    // editable.
    const struct {
        int type;
        std::optional<std::string> money;
        bool editable;
        std::optional<std::string> merchant;
    } expected[] = {{11, "12.5", false, "m-77"},
                    {10, std::nullopt, true, std::nullopt},
                    {10, "30", true, std::nullopt},
                    {12, std::nullopt, true, std::nullopt},
                    {12, "100", false, "m-1"},
                    {12, "0", true, std::nullopt},
                    {12, "7.5", false, ""},
                    {12, std::nullopt, true, std::nullopt}};
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& order = recharge_record::orders()[i].order;
        ASSERT_TRUE(order);
        EXPECT_EQ(order->rechargeType, expected[i].type) << i;
        EXPECT_EQ(order->orderMoney, expected[i].money) << i;
        EXPECT_EQ(order->isMoneyEditable, expected[i].editable) << i;
        EXPECT_EQ(order->merId, expected[i].merchant) << i;
        EXPECT_EQ(order->buyAccountId, "10000001");
        EXPECT_EQ(order->payfrom, "10");
        EXPECT_EQ(order->cookie, "PPU=\"UID=10000001&TK=t7\"; ");
        EXPECT_EQ(order->productName, "Tessel充值");
        // Row 0 must carry "d1", which ties each record to its call and so proves that the orders
        // were recorded in the order they were made.
        EXPECT_EQ(order->productDesc, "d" + std::to_string(i + 1));
        EXPECT_TRUE(order->isShowWXPay);
        EXPECT_FALSE(order->isShowAliPay);
        EXPECT_FALSE(order->isShowWapPay);
        EXPECT_TRUE(order->isShowPayResultTips);
        ASSERT_TRUE(order->titleFont);
        EXPECT_EQ(order->titleFont->pointSize, 17);
        // A recharge has no order number and no notify address yet; those two arrive only with
        // web-page payments. The combined condition fails if either one is set.
        EXPECT_FALSE(order->notifyUrl || order->orderId);
    }
    // The service remembers which kind of flow was started last: 1 after a recharge, 0 after the
    // payment in the next test.
    EXPECT_EQ(payqv::PayQv::payQvDefaultService().paymentType(), 1);
}

TEST_F(ReChargeTest, WebPagePaymentsBecomeModuleOrders)
{
    auto recharge = IMReCharge::initWithViewController(screen);
    auto data = std::make_shared<IMPayModel>();
    // Each field gets a value of its own, so an order field filled from the wrong source would not
    // match.
    data->sign = "s1";
    data->merid = "1001";
    data->orderid = "800001";
    data->ordermoney = "30";
    data->starttime = "20261215080000";
    data->endtime = "20261215083000";
    data->validpaytime = "1800";
    recharge->imTesselPayWithDataWithDescWithBackUrl("简历套餐10份", data, "10份简历下载数", "http://h/notify?orderid=1");
    ASSERT_EQ(recharge_record::payments().size(), 1u);
    auto order = recharge_record::payments()[0].payOrder;
    ASSERT_TRUE(order);
    EXPECT_EQ(order->sign, "s1");
    EXPECT_EQ(order->merId, "1001");
    EXPECT_EQ(order->orderId, "800001");
    EXPECT_EQ(order->orderMoney, "30");
    EXPECT_EQ(order->starttime, "20261215080000");
    EXPECT_EQ(order->endtime, "20261215083000");
    EXPECT_FALSE(order->validPayTime);  // the host does not hand it on
    EXPECT_EQ(order->notifyUrl, "http://h/notify?orderid=1");
    EXPECT_EQ(order->buyAccountId, "10000001");
    EXPECT_EQ(order->payfrom, "10");
    EXPECT_EQ(order->cookie, "PPU=\"UID=10000001&TK=t7\"; ");
    EXPECT_TRUE(order->isShowWXPay);
    EXPECT_FALSE(order->isShowAliPay);
    EXPECT_FALSE(order->isShowWapPay);
    EXPECT_EQ(payqv::PayQv::payQvDefaultService().paymentType(), 0);

    // Without order data it goes on with what it has.
    std::vector<std::string> lines;
    // Logging is on only around the call with null data. The sink refers to the local vector, so
    // it has to be removed again before that vector goes out of scope.
    fd::Log::setEnabled(true);
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    recharge->imTesselPayWithDataWithDescWithBackUrl("p", nullptr, "d", "n");
    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
    // Null data does not stop the flow: a second order is still recorded, with its orderId unset,
    // and the incomplete payment information is only noted in the log.
    ASSERT_EQ(recharge_record::payments().size(), 2u);
    EXPECT_FALSE(recharge_record::payments()[1].payOrder->orderId);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("支付信息不完整") != std::string::npos; }));
}

TEST_F(ReChargeTest, SwitchedOffPaymentOnlyShowsTheAlert)
{
    IMMemMgr::sharedInstance().bCloseQvPay = true;
    auto recharge = IMReCharge::initWithViewController(screen);
    auto outcomes = std::make_shared<ReChargeOutcomes>();
    recharge->setDelegate(outcomes);
    // True means that payment is closed and the caller must not go on. The check itself puts up
    // the alert, which is why it has to be tapped away before the entries are tried.
    EXPECT_TRUE(recharge->checkPayFlag());
    ui::drive::settle();
    ASSERT_TRUE(ui::drive::tapAlertButton("确认"));
    ui::drive::settle();
    // Every entry: the alert, no screen, no order, no outcome.
    const std::function<void()> entries[] = {
        [&] { recharge->imTesselPayWithDataWithDescWithBackUrl("p", std::make_shared<IMPayModel>(), "d", "n"); },
        [&] { recharge->imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid("Tessel充值", 10, "d", 5, true, "m"); },
        [&] { recharge->imTesselReChargeWithTypeWithDescWithMoney("Tessel充值", 12, "d", 5); },
        [&] { recharge->imTesselReChargeWithTypeWithDesc("Tessel充值", 12, "d"); },
        [&] { recharge->imTesselReChargeWithMoneyWithMeridWithDesc("Tessel充值", 5, "", "d"); },
    };
    auto alertsShown = [this] {
        auto found = ui::drive::findAllByText(*window, IMReCharge::kPaymentClosedText);
        // Views that carry the text but cannot be seen are left out, so the count stands for
        // alerts the user is looking at.
        return std::count_if(found.begin(), found.end(), [](ui::View* v) { return ui::drive::isVisible(*v); });
    };
    for (size_t i = 0; i < std::size(entries); ++i) {
        SCOPED_TRACE(i);
        // Each pass starts from zero alerts and taps its own away at the end, so the single alert
        // counted after the call can only come from that entry.
        EXPECT_EQ(alertsShown(), 0);
        entries[i]();
        ui::drive::settle();
        EXPECT_EQ(alertsShown(), 1);
        EXPECT_EQ(screen->presentedViewController(), nullptr);
        ASSERT_TRUE(ui::drive::tapAlertButton("确认"));
        ui::drive::settle();
    }
    EXPECT_TRUE(recharge_record::orders().empty());
    EXPECT_TRUE(recharge_record::payments().empty());
    EXPECT_EQ(outcomes->successes + outcomes->failures, 0);
    // The flag is looked at on each check and not remembered from creation: the same object lets
    // payment through as soon as the flag is cleared.
    IMMemMgr::sharedInstance().bCloseQvPay = false;
    EXPECT_FALSE(recharge->checkPayFlag());
}

TEST_F(ReChargeTest, OfTwoObjectsTheSecondHearsTheOutcome)
{
    auto first = IMReCharge::initWithViewController(screen);
    auto firstOutcomes = std::make_shared<ReChargeOutcomes>();
    first->setDelegate(firstOutcomes);
    auto second = IMReCharge::initWithViewController(screen);
    auto secondOutcomes = std::make_shared<ReChargeOutcomes>();
    second->setDelegate(secondOutcomes);
    // Started from either object, paid or failed: only the second hears.
    for (auto* started : {first.get(), second.get()}) {
        // Two starting objects times two results makes four flows. All four are reported to the
        // second object, which gives it two successes and two failures, while the first hears
        // nothing even of the flows it started.
        for (bool paid : {true, false}) {
            started->imTesselReChargeWithTypeWithDesc("Tessel充值", 12, "d");
            // The first wait lets the screen come up before it is closed, the second lets it go
            // and the outcome be reported before the next flow starts.
            ui::drive::advance(0.5);
            started->closeRechargeScreen(paid);
            ui::drive::advance(0.5);
        }
    }
    EXPECT_EQ(firstOutcomes->successes + firstOutcomes->failures, 0);
    EXPECT_EQ(secondOutcomes->successes, 2);
    EXPECT_EQ(secondOutcomes->failures, 2);
}

TEST_F(ReChargeTest, OutcomesReachTheDelegate)
{
    auto recharge = IMReCharge::initWithViewController(screen);
    auto outcomes = std::make_shared<ReChargeOutcomes>();
    recharge->setDelegate(outcomes);
    // These calls play the module's part directly. The second argument marks a close by the user
    // and wins over the result: the last call carries a success and still reports nothing, so the
    // four calls leave one success and one failure.
    recharge->payQvViewDidDisappear(payqv::PayQvResult::success("充值成功", ""), false);
    recharge->payQvViewDidDisappear(payqv::PayQvResult::failure("充值失败"), false);
    recharge->payQvViewDidDisappear(std::nullopt, true);
    recharge->payQvViewDidDisappear(payqv::PayQvResult::success("充值成功", ""), true);
    EXPECT_EQ(outcomes->successes, 1);
    EXPECT_EQ(outcomes->failures, 1);
    // Through the module: an outcome, then the screen's end.
    recharge->imTesselReChargeWithTypeWithDesc("Tessel充值", 12, "d");
    // Closed without any wait after the start; the outcome still arrives within the half second
    // and raises successes from 1 to 2.
    recharge->closeRechargeScreen(true);
    ui::drive::advance(0.5);
    EXPECT_EQ(outcomes->successes, 2);
    recharge->closeRechargeScreen(std::nullopt);
    ui::drive::advance(0.5);
    // Closing without a result counts as neither success nor failure, so the total stays at two
    // successes plus one failure.
    EXPECT_EQ(outcomes->successes + outcomes->failures, 3);
}

TEST_F(ReChargeTest, KickOutClosesTheModuleScreenAsAUserClose)
{
    auto recharge = IMReCharge::initWithViewController(screen);
    auto outcomes = std::make_shared<ReChargeOutcomes>();
    recharge->setDelegate(outcomes);
    std::shared_ptr<payqv::BaseViewController> shown;
    // Plain controllers take the place of the module's screens. Both makers store what they return
    // in shown, so a non-null shown proves that the service asked for a screen.
    payqv::PayQv::payQvDefaultService().setScreenMakersForTesting(
        [&](std::shared_ptr<payqv::PayQvOrder>) { return shown = std::make_shared<payqv::BaseViewController>(); },
        [&](std::shared_ptr<payqv::PayQvRechargeOrder>) {
            return shown = std::make_shared<payqv::BaseViewController>();
        });

    recharge->imTesselReChargeWithTypeWithDesc("Tessel充值", 12, "d");
    ui::drive::advance(0.5);
    ASSERT_TRUE(shown);
    ASSERT_TRUE(screen->presentedViewController());
    // The notification closes the presented screen from outside. The service must also let go of
    // its recharge, and the delegate must hear nothing, just as when the user closes the screen.
    fd::NotificationCenter::defaultCenter().post("im_dialog_close");
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_FALSE(payqv::PayQv::payQvDefaultService().recharge());
    EXPECT_EQ(outcomes->successes + outcomes->failures, 0);

    // The tests' own ending: the open screen goes, then the outcome is reported.
    recharge->imTesselPayWithDataWithDescWithBackUrl("p", std::make_shared<IMPayModel>(), "d", "n");
    ui::drive::advance(0.5);
    ASSERT_TRUE(screen->presentedViewController());
    recharge->closeRechargeScreen(false);
    EXPECT_EQ(outcomes->failures, 0);  // not before the screen has gone
    ui::drive::advance(0.5);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(outcomes->failures, 1);
}

// An order carries the login ticket: once its flow ends (paid, failed, closed, or the user
// kicked out) nothing holds it any more.
TEST_F(ReChargeTest, NoOrderOutlivesItsFlow)
{
    // Weak pointers to void can watch both order types in one list without keeping any of them
    // alive, which is what makes the expiry check at the end meaningful.
    std::vector<std::weak_ptr<void>> handed;
    IMReCharge::orderObserver() = [&](const IMReCharge::Order& o) { handed.push_back(o.order); };
    IMReCharge::paymentObserver() = [&](const IMReCharge::Payment& p) { handed.push_back(p.payOrder); };
    auto recharge = IMReCharge::initWithViewController(screen);
    // The four ways a flow can end: paid, failed, closed without a result, and kicked out by the
    // notification.
    const std::function<void()> endings[] = {
        [&] { recharge->closeRechargeScreen(true); },
        [&] { recharge->closeRechargeScreen(false); },
        [&] { recharge->closeRechargeScreen(std::nullopt); },
        [] { fd::NotificationCenter::defaultCenter().post("im_dialog_close"); },
    };
    for (const auto& end : endings) {
        recharge->imTesselReChargeWithTypeWithDesc("Tessel充值", 12, "d");
        ui::drive::advance(0.5);
        end();
        ui::drive::advance(0.5);
        // Each ending is tried on a payment as well as on a recharge, since the two pass different
        // order types to different observers.
        recharge->imTesselPayWithDataWithDescWithBackUrl("p", std::make_shared<IMPayModel>(), "d", "n");
        ui::drive::advance(0.5);
        end();
        ui::drive::advance(0.5);
    }
    // Both observers refer to the local list, so they are taken off as soon as the flows are over.
    IMReCharge::orderObserver() = nullptr;
    IMReCharge::paymentObserver() = nullptr;
    // Four endings times two flows gives eight orders. Without this check, an observer that was
    // never called would leave the loop below with nothing to test.
    ASSERT_EQ(handed.size(), 8u);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    for (size_t i = 0; i < handed.size(); ++i)
        EXPECT_TRUE(handed[i].expired()) << i;
}
