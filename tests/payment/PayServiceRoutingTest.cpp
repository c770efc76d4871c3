/*
 * Checks how the payment service passes payment returns and outcomes on, with simple recording
 * screens in place of the real ones. The fixture hands the service two maker functions, so each
 * entry call creates a recording screen that the test also holds. Return URLs from WeChat and
 * Alipay go in through the service, and the test reads which method was called on which screen.
 * Outcomes and closings are driven by calling the service directly, then read from the entry's
 * callback and from the delegate's reports. The service is one shared object, so it is reset
 * before and after each test.
 */
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "payment/net/PayQvCentre.h"
#include "payment/net/PayQvDes3Util.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/screens/BaseViewController.h"
#include "payment/service/PayQv.h"
#include "payment/service/PayQvDelegate.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using payqv::PayQv;
using payqv::PayQvResult;

namespace {

// A module screen that notes what the service asks of it.
class PayRoutingScreen : public payqv::BaseViewController {
public:
    // Calls in the order they came, so one comparison checks both which methods ran and that
    // nothing else did.
    std::vector<std::string> calls;
    std::string appid;
    void weixinSuccessCallback() override { calls.push_back("weixinSuccess"); }
    void weixinFailedCallback() override { calls.push_back("weixinFailed"); }
    void queryOrderInfo() override { calls.push_back("queryOrderInfo"); }
    void payQvFailed() override { calls.push_back("payQvFailed"); }
    void setWx_appid(const std::string& id) override { appid = id; }
};

struct PayRoutingReports : payqv::PayQvDelegate {
    int appeared = 0;
    std::vector<std::pair<std::optional<PayQvResult>, bool>> gone;
    void payQvViewDidAppear() override { ++appeared; }
    void payQvViewDidDisappear(const std::optional<PayQvResult>& result, bool isUserClosed) override
    {
        // Result and flag are kept as a pair, because a close without a result and a close after
        // an outcome differ in both.
        gone.emplace_back(result, isUserClosed);
    }
};

constexpr const char* kPayRoutingWeChatId = "wx1234567890abcdef";

}  // namespace

class PayServiceRoutingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = ui::drive::resetForTesting();
        home = (std::filesystem::temp_directory_path() / ("tessel_payrouting_" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(home);
        std::filesystem::create_directories(home);
        fd::AppFolders::shared().setHome(home);
        fd::UserDefaults::standard().reload();
        fd::WeChatKit::shared().reset();
        fd::AlipayKit::shared().reset();
        PayQv& service = PayQv::payQvDefaultService();
        // The reset comes before the makers, the app id and the delegate, so that these are set on
        // a service without leftovers from an earlier test.
        service.reset();
        // The assignment is also the return value: the service and the fixture share the same
        // screen. A later entry of the same kind replaces the pointer.
        service.setScreenMakersForTesting(
            [this](std::shared_ptr<payqv::PayQvOrder>) { return payment = std::make_shared<PayRoutingScreen>(); },
            [this](std::shared_ptr<payqv::PayQvRechargeOrder>) {
                return recharge = std::make_shared<PayRoutingScreen>();
            });
        PayQv::payQvDefaultServiceWithWXAppId(std::string(kPayRoutingWeChatId));
        service.setDelegate(reports);
        host = std::make_shared<ui::ViewController>();
        // The test screens are presented from `host` itself, which sits inside this navigation
        // controller.
        window->setRootViewController(std::make_shared<ui::NavigationController>(host));
        ui::drive::settle();
    }
    void TearDown() override
    {
        PayQv::payQvDefaultService().reset();
        std::filesystem::remove_all(home);
    }

    std::shared_ptr<ui::Window> window;
    std::string home;
    std::shared_ptr<ui::ViewController> host;
    // Shared ownership lets a test look at a screen after the service has let go of it.
    std::shared_ptr<PayRoutingScreen> payment, recharge;
    std::shared_ptr<PayRoutingReports> reports = std::make_shared<PayRoutingReports>();
    std::vector<PayQvResult> native;
};

TEST_F(PayServiceRoutingTest, ReturnsReachTheOpenScreen)
{
    PayQv& service = PayQv::payQvDefaultService();
    std::vector<PayQvResult> launched;
    service.registerCallback([&](const PayQvResult& r) { launched.push_back(r); });
    service.payQv(std::make_shared<payqv::PayQvOrder>(), host, [&](const PayQvResult& r) { native.push_back(r); });
    // Lets the presentation run before the appearance is counted.
    ui::drive::advance(0.5);
    ASSERT_TRUE(payment);
    EXPECT_EQ(reports->appeared, 1);
    // The screen is handed the app id in enciphered form, not the plain text given to the service.
    EXPECT_EQ(payment->appid, payqv::PayQvDes3Util::encrypt(kPayRoutingWeChatId));
    ASSERT_TRUE(host->presentedViewController());
    // The presented controller is a navigation controller around the screen, which the cast relies
    // on; the assertion above rules out only null.
    EXPECT_EQ(static_cast<ui::NavigationController*>(host->presentedViewController())->topViewController(),
              payment.get());

    auto& weChat = fd::WeChatKit::shared();
    // An Alipay status of 9000 leads to an order query, while any other status here, even one that
    // is no number, counts as failed. On the WeChat side 0 succeeds, and both -1 and -2 fail.
    const std::pair<std::string, const char*> returns[] = {
        {weChat.payReturnURL(0), "weixinSuccess"},
        {weChat.payReturnURL(-2), "weixinFailed"},
        {weChat.payReturnURL(-1), "weixinFailed"},
        {"TessJobPayQvSDK://safepay/?resultStatus=9000", "queryOrderInfo"},
        {"TessJobPayQvSDK://safepay/?resultStatus=6001", "payQvFailed"},
        {"TessJobPayQvSDK://safepay/?resultStatus=abc", "payQvFailed"},
    };
    for (const auto& [url, call] : returns) {
        // Without clearing, the comparison with a single call would fail from the second URL on.
        payment->calls.clear();
        EXPECT_TRUE(service.payQvhandleOpenURL(url)) << url;
        EXPECT_EQ(payment->calls, std::vector<std::string>{call}) << url;
    }
    // A WeChat answer to a share is no payment.
    payment->calls.clear();
    service.payQvhandleOpenURL(weChat.returnURL(0));
    EXPECT_TRUE(payment->calls.empty());
    // While a screen is held, the launch callback registered above stays silent, even for the
    // payment returns in the table.
    EXPECT_TRUE(launched.empty());

    // A recharge after the payment takes the returns.
    service.payQvRecharge(std::make_shared<payqv::PayQvRechargeOrder>(), host, [&](const PayQvResult& r) {
        native.push_back(r);
    });
    ASSERT_TRUE(recharge);
    payment->calls.clear();
    service.payQvhandleOpenURL(weChat.payReturnURL(0));
    service.payQvhandleOpenURL("TessJobPayQvSDK://safepay/?resultStatus=9000");
    // Both kinds of return now go to the recharge screen, although the payment was never closed.
    EXPECT_EQ(recharge->calls, (std::vector<std::string>{"weixinSuccess", "queryOrderInfo"}));
    EXPECT_TRUE(payment->calls.empty());
}

TEST_F(PayServiceRoutingTest, OutcomesAndClosing)
{
    PayQv& service = PayQv::payQvDefaultService();
    service.payQvRecharge(std::make_shared<payqv::PayQvRechargeOrder>(), host,
                          [&](const PayQvResult& r) { native.push_back(r); });
    ui::drive::advance(0.5);
    // Outcomes go to the callback of the entry, as often as the screen reaches one.
    service.paymentCallback(PayQvResult::failure("充值失败"));
    // An absent outcome is not passed on, so three calls leave two entries in `native`.
    service.paymentCallback(std::nullopt);
    service.paymentCallback(PayQvResult::success("充值成功", ""));
    EXPECT_EQ(native, (std::vector<PayQvResult>{PayQvResult::failure("充值失败"), PayQvResult::success("充值成功", "")}));

    // The host closes it (a kick-out): a user close with no result, once, and the screen goes.
    service.closePaymentViewController();
    ui::drive::advance(0.5);
    ASSERT_EQ(reports->gone.size(), 1u);
    EXPECT_FALSE(reports->gone[0].first);
    EXPECT_TRUE(reports->gone[0].second);
    // The service drops its screen on closing, which is why later returns have nothing to reach.
    EXPECT_FALSE(service.recharge());
    EXPECT_EQ(host->presentedViewController(), nullptr);

    // A screen that closed itself after an outcome.
    service.payQv(std::make_shared<payqv::PayQvOrder>(), host, [&](const PayQvResult& r) { native.push_back(r); });
    ui::drive::advance(0.5);
    // The false flag marks a close that was not the user's. Both arguments turn up unchanged in
    // the delegate's second report.
    service.finishedPayment(PayQvResult::success("支付成功", "15.00"), false);
    ASSERT_EQ(reports->gone.size(), 2u);
    EXPECT_EQ(reports->gone[1].first, PayQvResult::success("支付成功", "15.00"));
    EXPECT_FALSE(reports->gone[1].second);
    EXPECT_FALSE(service.payment());
    // Nothing held: a return goes to the launch callback only, and there is none.
    service.payQvhandleOpenURL("TessJobPayQvSDK://safepay/?resultStatus=9000");
    // The screen object still exists because the fixture holds it, so the check shows that the
    // service no longer calls it.
    EXPECT_TRUE(payment->calls.empty());
}
