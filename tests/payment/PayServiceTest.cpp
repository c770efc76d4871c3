/*
 * Checks the payment service on its own, without presenting a screen. The tests cover three
 * things: which ids and schemes are registered and saved, what a return URL does when only a
 * launch callback can hear it, and what happens when an entry has no host to present from.
 * Service, kits, defaults, run loop and log are all shared by the process. SetUp therefore clears
 * them and moves the home to an empty folder, and TearDown resets the service and the log and
 * removes the folder.
 */
#include "foundation/AppFolders.h"
#include "foundation/Log.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/service/PayQv.h"
#include "payment/service/PayQvDelegate.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

using payqv::PayQv;
using payqv::PayQvResult;

namespace {

struct PayServiceReports : payqv::PayQvDelegate {
    int appeared = 0;
    std::vector<std::pair<std::optional<PayQvResult>, bool>> gone;
    void payQvViewDidAppear() override { ++appeared; }
    void payQvViewDidDisappear(const std::optional<PayQvResult>& result, bool isUserClosed) override
    {
        gone.emplace_back(result, isUserClosed);
    }
};

}  // namespace

class PayServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fd::RunLoop::main().resetForTesting();
        // The path is the same for each test in a process, so the folder is removed before it is
        // created.
        home_ = (std::filesystem::temp_directory_path() / ("tessel_payservice_" + std::to_string(::getpid()))).string();
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        fd::AppFolders::shared().setHome(home_);
        fd::UserDefaults::standard().reload();
        PayQv::payQvDefaultService().reset();
        fd::WeChatKit::shared().reset();
        fd::AlipayKit::shared().reset();
    }
    void TearDown() override
    {
        PayQv::payQvDefaultService().reset();
        // The log's sink and switch are process-wide and are set by one of the tests, so they go
        // back to none and off.
        fd::Log::setSink(nullptr);
        fd::Log::setEnabled(false);
        std::filesystem::remove_all(home_);
    }
    std::string home_;
};

TEST_F(PayServiceTest, RegistersEachWeChatIdOnceAndKeepsTheAlipayScheme)
{
    auto& kit = fd::WeChatKit::shared();
    PayQv& service = PayQv::payQvDefaultService();
    EXPECT_EQ(service.weiXinAppId(), "");
    EXPECT_TRUE(kit.registrations.empty());

    // The call returns the one shared service, and the new id is registered with the kit on the
    // way.
    EXPECT_EQ(&PayQv::payQvDefaultServiceWithWXAppId(std::string("wx1234567890abcdef")), &service);
    PayQv::payQvDefaultServiceWithWXAppId(std::string("wx1234567890abcdef"));
    EXPECT_EQ(kit.registrationCount("wx1234567890abcdef"), 1);
    EXPECT_EQ(kit.appDescription(), "payQvSDK");
    PayQv::payQvDefaultServiceWithWXAppId(std::string("wxfedcba0987654321"));
    service.initWeiXinAppID(std::string("wx1234567890abcdef"));
    // Giving the current id again registers nothing, but coming back to it after another id does:
    // the sequence A, A, B, A counts 2 for A and 1 for B.
    EXPECT_EQ(kit.registrationCount("wx1234567890abcdef"), 2);
    EXPECT_EQ(kit.registrationCount("wxfedcba0987654321"), 1);
    // An absent id is the empty text.
    service.initWeiXinAppID(std::nullopt);
    EXPECT_EQ(service.weiXinAppId(), "");

    service.initAliAppURLScheme(std::string("TessJobPayQvSDK"));
    // Reading the defaults again from storage shows that the scheme was saved and not just held in
    // memory.
    fd::UserDefaults::standard().reload();
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey("PayQvSDKAliAppURLScheme"), "TessJobPayQvSDK");
    service.initAliAppURLScheme(std::nullopt);
    // An absent scheme overwrites the saved one with empty text; the old value does not linger.
    EXPECT_EQ(fd::UserDefaults::standard().stringForKey("PayQvSDKAliAppURLScheme"), "");
}

TEST_F(PayServiceTest, ReturnsWithoutAScreenReachOnlyTheLaunchCallback)
{
    PayQv& service = PayQv::payQvDefaultServiceWithWXAppId(std::string("wx1234567890abcdef"));
    auto reports = std::make_shared<PayServiceReports>();
    service.setDelegate(reports);
    auto& weChat = fd::WeChatKit::shared();

    // Nobody listens: nothing happens, and nothing breaks.
    EXPECT_TRUE(service.payQvhandleOpenURL(weChat.payReturnURL(0)));
    // The return value says that the URL was recognised as a payment return, not that someone
    // received it.
    EXPECT_TRUE(service.payQvhandleOpenURL("TessJobPayQvSDK://safepay/?resultStatus=9000"));

    std::vector<PayQvResult> launched;
    service.registerCallback([&](const PayQvResult& result) { launched.push_back(result); });
    // The status must match as a whole: 9000x fails although it begins with 9000, and a return
    // without any status fails too.
    const std::pair<std::string, PayQvResult> cases[] = {
        {weChat.payReturnURL(0), PayQvResult::success("支付成功")},
        {weChat.payReturnURL(-2), PayQvResult::failure("支付失败")},
        {"TessJobPayQvSDK://safepay/?resultStatus=9000", PayQvResult::success("支付成功")},
        {"TessJobPayQvSDK://safepay/?resultStatus=6001", PayQvResult::failure("支付失败")},
        {"TessJobPayQvSDK://safepay/?resultStatus=9000x", PayQvResult::failure("支付失败")},
        {"TessJobPayQvSDK://safepay/?memo=none", PayQvResult::failure("支付失败")},
    };
    for (const auto& [url, expected] : cases) {
        launched.clear();
        service.payQvhandleOpenURL(url);
        // Exactly one result per URL. The assertion is fatal because the next line reads the first
        // element.
        ASSERT_EQ(launched.size(), 1u) << url;
        EXPECT_EQ(launched[0], expected) << url;
    }
    // Other addresses: an authorisation return, a share return and a stranger.
    launched.clear();
    // Recognised and handed to the Alipay kit, as checked below, yet not a payment result, so the
    // launch callback stays silent. A foreign scheme is refused with false.
    EXPECT_TRUE(service.payQvhandleOpenURL("TessJobPayQvSDK://platformapi/startapp?auth_code=1"));
    EXPECT_FALSE(service.payQvhandleOpenURL("other://x"));
    EXPECT_TRUE(launched.empty());
    EXPECT_EQ(fd::AlipayKit::shared().handedURLs.back(), "TessJobPayQvSDK://platformapi/startapp?auth_code=1");
    // No screen was open, so the host heard nothing.
    EXPECT_EQ(reports->appeared, 0);
    EXPECT_TRUE(reports->gone.empty());

    // Closing with nothing open reports nothing.
    service.closePaymentViewController();
    EXPECT_TRUE(reports->gone.empty());
}

TEST_F(PayServiceTest, AnEntryWithoutAHostPresentsNothing)
{
    std::vector<std::string> lines;
    fd::Log::setEnabled(true);
    // The sink has to be in place before the entries are called, since the logged line is the only
    // trace they leave apart from the payment type.
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });
    PayQv& service = PayQv::payQvDefaultService();
    auto reports = std::make_shared<PayServiceReports>();
    service.setDelegate(reports);
    int called = 0;
    service.payQv(std::make_shared<payqv::PayQvOrder>(), nullptr, [&](const PayQvResult&) { ++called; });
    // The type is set even though nothing is presented: 0 for a payment and 1 for a recharge.
    EXPECT_EQ(service.paymentType(), 0);
    service.payQvRecharge(std::make_shared<payqv::PayQvRechargeOrder>(), nullptr, [&](const PayQvResult&) { ++called; });
    EXPECT_EQ(service.paymentType(), 1);
    // Runs whatever the entries may have queued, so a late callback or report would still be
    // counted.
    fd::RunLoop::main().runUntilIdle();
    EXPECT_EQ(called, 0);
    EXPECT_EQ(reports->appeared, 0);
    size_t logged = 0;
    for (const auto& line : lines)
        logged += line.find(PayQv::kNoHostText) != std::string::npos;
    EXPECT_EQ(logged, 2u);
}
