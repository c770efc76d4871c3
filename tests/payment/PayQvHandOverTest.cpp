/*
 * Checks the last step of a payment, where the module hands the order to WeChat or Alipay. The
 * shared kits stand in for those apps: a test sets how they answer, calls the module's send
 * function, then reads what the kit recorded and which alert is on screen. Kits and alerts outlive
 * a single test, so SetUp resets the kits, the UI and the home folder. The two routes differ when
 * data is missing: WeChat shows the user an alert, while Alipay without a signature stays silent.
 */
#include "tests/support/FreshHome.h"

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "payment/tools/PayQvTools.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"
#include "ui/AlertView.h"
#include "ui/Driver.h"
#include "ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

class PayQvHandOverTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = ui::drive::resetForTesting();
        home_ = freshTestHome("payment", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fd::WeChatKit::shared().reset();
        fd::AlipayKit::shared().reset();
    }
    void TearDown() override {
        fd::WeChatKit::shared().reset();
        fd::AlipayKit::shared().reset();
        std::filesystem::remove_all(home_);
    }
    // The message of the alert on screen ("" when none), which is then closed.
    std::string takeAlert() {
        // Closing the alert is part of the job: one left open would be taken for the next case's.
        // Title, button count and button text are checked on the way, as they are the same for
        // each message.
        auto alerts = ui::AlertView::visibleAlerts();
        if (alerts.empty()) return "";
        ui::AlertView* alert = alerts.back();
        EXPECT_EQ(alert->title(), "");
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_EQ(alert->buttonTitleAtIndex(0), "好的");
        const std::string message = alert->message();
        alert->dismissWithClickedButtonIndex(0, false);
        return message;
    }
    // A complete set of the seven fields. The timestamp is text here and must reach the kit as the
    // number 1765785600.
    static fd::Value weChatInfo() {
        return fd::Value{{"appid", "wx1234567890abcdef"}, {"partnerid", "1900000109"}, {"prepayid", "wx20261215"},
                         {"noncestr", "5K8264ILTKCH16CQ"}, {"timestamp", "1765785600"}, {"package", "Sign=WXPay"},
                         {"sign", "C380BEC2BFD727A4B6845133519F3AD6"}};
    }

    std::shared_ptr<ui::Window> window_;
    std::filesystem::path home_;
};

TEST_F(PayQvHandOverTest, WeChatGetsTheSevenFieldsOrTheUserHearsWhy) {
    auto& kit = fd::WeChatKit::shared();
    // The first three members set up the kit, alert is the message expected ("" for none), and
    // sent is the number of requests the kit should have received.
    struct Case {
        bool installed, supported, sendAnswer;
        fd::Value appinfo;
        std::string alert;
        size_t sent;
    };
    // Missing and empty are tried separately, because a check for the key alone would let the
    // empty one pass.
    fd::Value noPrepay = weChatInfo();
    noPrepay.erase("prepayid");
    fd::Value emptyPrepay = weChatInfo();
    emptyPrepay["prepayid"] = "";
    const Case cases[] = {
        {false, true, true, weChatInfo(), "尚未安装微信，无法使用微信支付。", 0},
        {true, false, true, weChatInfo(), "当前微信版本不支持微信支付。", 0},
        {true, true, true, noPrepay, "参数错误，无法调用微信支付", 0},
        {true, true, true, emptyPrepay, "参数错误，无法调用微信支付", 0},
        {true, true, false, weChatInfo(), "暂时无法调用微信支付。", 1},
        {true, true, true, weChatInfo(), "", 1},
    };
    for (const auto& c : cases) {
        // Without this reset the recorded requests would add up over the cases and sent would not
        // match.
        kit.reset();
        kit.installed = c.installed;
        kit.supported = c.supported;
        kit.sendResult = c.sendAnswer;
        EXPECT_EQ(payqv::PayQvTools::isWXAppInstalled(), c.installed);
        // Support counts only with the app installed: the first case has supported true and still
        // expects false.
        EXPECT_EQ(payqv::PayQvTools::isWXAppSupportApi(), c.installed && c.supported);
        payqv::PayQvTools::weixinSafeSend(c.appinfo);
        EXPECT_EQ(takeAlert(), c.alert) << c.appinfo.dump();
        // When the kit itself declines, the request still counts as sent, hence an alert together
        // with 1 in the fifth case.
        EXPECT_EQ(kit.payRequests.size(), c.sent) << c.appinfo.dump();
    }
    // The reset at the start of each case leaves only the last one's request, so index 0 is the
    // successful send.
    const auto& request = kit.payRequests.at(0);
    EXPECT_EQ(request.appId, "wx1234567890abcdef");
    EXPECT_EQ(request.partnerId, "1900000109");
    EXPECT_EQ(request.prepayId, "wx20261215");
    EXPECT_EQ(request.nonceStr, "5K8264ILTKCH16CQ");
    EXPECT_EQ(request.timeStamp, 1765785600u);
    EXPECT_EQ(request.package, "Sign=WXPay");
    EXPECT_EQ(request.sign, "C380BEC2BFD727A4B6845133519F3AD6");
}

TEST_F(PayQvHandOverTest, AlipayGetsTheSignedOrderStringWithTheStoredScheme) {
    auto& kit = fd::AlipayKit::shared();
    std::vector<payqv::PayQvTools::AliResult> results;
    auto keep = [&results](const payqv::PayQvTools::AliResult& r) { results.push_back(r); };

    // No scheme stored: the module's own.
    payqv::PayQvTools::aliSafeSend(fd::Value{{"partner", "2088"}, {"total_fee", "0.01"}, {"sign", "c2ln"}, {"sign_type", "RSA"}},
                                   keep);
    ASSERT_EQ(kit.payments.size(), 1u);
    EXPECT_EQ(kit.payments[0].scheme, "PayQvSDK");
    // The signature and its type are appended after the sorted fields, not sorted in among them.
    // The leading "&" comes from the missing charset.
    EXPECT_EQ(kit.payments[0].orderString, "&partner=\"2088\"&total_fee=\"0.01\"&sign=\"c2ln\"&sign_type=\"RSA\"");
    // The result is checked right after this call, with no loop run in between, so the callback
    // has to run inside it.
    ASSERT_TRUE(kit.completeInPlace(9000));
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].at("resultStatus"), "9000");

    // The stored scheme takes effect with the next send, without any restart or reset.
    fd::UserDefaults::standard().setString(payqv::PayQvTools::kAliSchemeDefaultsKey, "TessJobPayQvSDK");
    payqv::PayQvTools::aliSafeSend(fd::Value{{"_input_charset", "utf-8"}, {"partner", "2088"}, {"sign", "a\"b"}}, keep);
    ASSERT_EQ(kit.payments.size(), 2u);
    EXPECT_EQ(kit.payments[1].scheme, "TessJobPayQvSDK");
    // A missing sign_type is still written, as an empty text, and the quote inside the signature
    // is not escaped.
    EXPECT_EQ(kit.payments[1].orderString, "_input_charset=\"utf-8\"&partner=\"2088\"&sign=\"a\"b\"&sign_type=\"\"");
    // Through the Alipay app the result comes back by the service's own way, not here.
    EXPECT_TRUE(kit.processOrderWithPaymentResult(kit.returnURL(6001), nullptr));
    EXPECT_EQ(results.size(), 1u);

    // Without a signature nothing goes and nobody is told.
    payqv::PayQvTools::aliSafeSend(fd::Value{{"partner", "2088"}}, keep);
    // Still the two earlier payments: the unsigned order never reached the kit.
    EXPECT_EQ(kit.payments.size(), 2u);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

}  // namespace
