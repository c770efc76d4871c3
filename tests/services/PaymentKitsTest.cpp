/*
 * Exercises the WeChat and Alipay payment kits from the calling app's side: a payment is sent,
 * waits, and is answered either in place or by a return address, which is then handed back to the
 * kit and decoded into a response. Both kits are shared objects with public records and settable
 * hooks, so the fixture resets them before and after each test. WeChat tests register an app
 * before they build a return address, because the registered id becomes the address's scheme.
 */
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Keeps responses in order of arrival, so a test can count them as well as read them. A test that
// reuses one listener clears the list between addresses.
class PaymentKitsWeChatListener : public fd::WeChatKitDelegate {
public:
    void onResp(const fd::WeChatResponse& response) override { responses.push_back(response); }
    std::vector<fd::WeChatResponse> responses;
};

class PaymentKitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        fd::WeChatKit::shared().reset();
        fd::AlipayKit::shared().reset();
    }
    // Without this, a setting such as a sendResult turned off would reach whatever test next uses
    // the same shared kits in this process.
    void TearDown() override {
        fd::WeChatKit::shared().reset();
        fd::AlipayKit::shared().reset();
    }
};

TEST_F(PaymentKitsTest, WeChatCountsRegistrationsAndRecordsPayments) {
    auto& kit = fd::WeChatKit::shared();
    kit.registerApp("wx1234567890abcdef", "2.0");
    kit.registerApp("wx1234567890abcdef", "payQvSDK");
    kit.registerApp("wxfedcba0987654321", "payQvSDK");
    // Counts are kept per id, while appId and appDescription follow the latest registration. The
    // first id was registered twice with different descriptions and still counts 2.
    EXPECT_EQ(kit.registrationCount("wx1234567890abcdef"), 2);
    EXPECT_EQ(kit.registrationCount("wxfedcba0987654321"), 1);
    EXPECT_EQ(kit.registrationCount("wx0000000000000000"), 0);
    EXPECT_EQ(kit.appId(), "wxfedcba0987654321");
    EXPECT_EQ(kit.appDescription(), "payQvSDK");

    // 4294967295 is the largest unsigned 32-bit value, so a time stamp squeezed into a signed int
    // on the way would not come back equal.
    fd::WeChatPayRequest request{"wxfedcba0987654321", "1900000109", "wx2016", "n0nce", 4294967295u, "Sign=WXPay", "S1"};
    EXPECT_TRUE(kit.sendPayReq(request));
    kit.sendResult = false;
    EXPECT_FALSE(kit.sendPayReq(request));
    // The refused send is recorded too: two requests, though the second returned false.
    ASSERT_EQ(kit.payRequests.size(), 2u);
    EXPECT_EQ(kit.payRequests[0].timeStamp, 4294967295u);
    EXPECT_EQ(kit.payRequests[0].prepayId, "wx2016");
    EXPECT_EQ(kit.payRequests[0].sign, "S1");

    kit.reset();
    EXPECT_TRUE(kit.registrations.empty());
    EXPECT_TRUE(kit.payRequests.empty());
    // Reset also turns sending back on, besides emptying the records.
    EXPECT_TRUE(kit.sendResult);
}

TEST_F(PaymentKitsTest, WeChatAnswersPaymentsFromItsReturnAddress) {
    auto& kit = fd::WeChatKit::shared();
    kit.registerApp("wx1234567890abcdef", "payQvSDK");
    auto listener = std::make_shared<PaymentKitsWeChatListener>();
    EXPECT_EQ(kit.payReturnURL(-2), "wx1234567890abcdef://pay/?ret=-2");

    struct Case {
        std::string url;
        bool taken;
        int errCode;  // of the payment response, when one comes
    } cases[] = {
        {kit.payReturnURL(0), true, 0},
        {kit.payReturnURL(-2), true, -2},
        {"wx1234567890abcdef://pay/?returnKey=&ret=-1", true, -1},
        {"wx1234567890abcdef://pay/?ret=abc", true, -1},
        {"wx1234567890abcdef://pay/?ret=99999999999", true, -1},
        {"wx1234567890abcdef://pay/", true, -1},
        {"wxfedcba0987654321://pay/?ret=0", false, 0},
        {"TessJobPayQvSDK://safepay/?resultStatus=9000", false, 0},
    };
    // The rows fix how the answer is read. A ret that is a number is passed on, wherever it stands
    // in the query; a missing one, "abc", or 99999999999, which does not fit a 32-bit int, becomes
    // -1. An address under another scheme is not taken and nobody is answered.
    for (const auto& c : cases) {
        listener->responses.clear();
        EXPECT_EQ(kit.handleOpenURL(c.url, listener), c.taken) << c.url;
        if (!c.taken) {
            EXPECT_TRUE(listener->responses.empty()) << c.url;
            continue;
        }
        // An ASSERT, since the lines after it read element 0 and must not run on an empty list.
        ASSERT_EQ(listener->responses.size(), 1u) << c.url;
        EXPECT_EQ(listener->responses[0].kind, fd::WeChatResponse::Kind::Pay) << c.url;
        EXPECT_EQ(listener->responses[0].errCode, c.errCode) << c.url;
    }

    // A send's answer stays a send's answer.
    listener->responses.clear();
    // Carries the same -2 as a payment address above, yet must come back as another kind of
    // response.
    EXPECT_TRUE(kit.handleOpenURL(kit.returnURL(-2), listener));
    ASSERT_EQ(listener->responses.size(), 1u);
    EXPECT_EQ(listener->responses[0].kind, fd::WeChatResponse::Kind::SendMessage);
    // Nothing waits: the address is taken and nobody is answered.
    listener->responses.clear();
    // The result says only that the address belongs to this kit, not that a response was
    // delivered.
    EXPECT_TRUE(kit.handleOpenURL("wx1234567890abcdef://platformId=wechat", listener));
    EXPECT_TRUE(listener->responses.empty());
}

// A payment is shown to its app and waits for the person's answer there: a payment made tells the
// merchant's server once, a cancel or failure tells nothing; the answer is the app's return address.
TEST_F(PaymentKitsTest, APersonsAnswerTellsTheMerchantOfAPaymentMadeOnce) {
    auto& weChat = fd::WeChatKit::shared();
    auto& alipay = fd::AlipayKit::shared();
    weChat.registerApp("wx1234567890abcdef", "payQvSDK");
    // Both kits write to the same two lists, so the checks at the end cover the order across the
    // kits as well.
    std::vector<std::string> shown, told;
    weChat.setPayApp([&shown](const fd::WeChatPayRequest& r) { shown.push_back(r.prepayId); });
    weChat.setPaidNotice([&told](const fd::WeChatPayRequest& r) {
        told.push_back(r.prepayId);
        // True accepts the payment, so the person's answer goes back as given.
        return true;
    });
    alipay.setPayApp([&shown](const fd::AlipayKit::Payment& p) { shown.push_back(p.orderString); });
    alipay.setPaidNotice([&told](const std::string& order) {
        told.push_back(fd::AlipayKit::orderValue(order, "out_trade_no"));
        return true;
    });

    fd::WeChatPayRequest request{"wx1234567890abcdef", "1900000109", "wxA", "n", 1, "Sign=WXPay", "S"};
    ASSERT_TRUE(weChat.sendPayReq(request));
    // A cancel uses up the waiting payment without calling the notice, which is why wxA is missing
    // from the told list.
    EXPECT_EQ(weChat.answerPay(-2), "wx1234567890abcdef://pay/?ret=-2");
    EXPECT_FALSE(weChat.waitingPayment());
    EXPECT_EQ(weChat.answerPay(0), "wx1234567890abcdef://pay/?ret=0");  // nothing waits any more
    request.prepayId = "wxB";
    ASSERT_TRUE(weChat.sendPayReq(request));
    EXPECT_EQ(weChat.waitingPayment()->prepayId, "wxB");
    EXPECT_EQ(weChat.answerPay(0), "wx1234567890abcdef://pay/?ret=0");
    // Finds nothing waiting, so wxB is told once and not again.
    weChat.answerPay(0);
    weChat.sendResult = false;
    request.prepayId = "wxC";
    EXPECT_FALSE(weChat.sendPayReq(request));  // refused: shown to nobody, nothing waits
    EXPECT_FALSE(weChat.waitingPayment());

    const std::string first = "partner=\"2088\"&out_trade_no=\"P1\"&subject=\"精品\"&total_fee=\"8.50\"&sign=\"x\"";
    // A payment may come without a completion, since answer replies through the return address.
    // The 6001 here keeps P1 out of the told list.
    alipay.payOrder(first, "TessJobPayQvSDK", nullptr);
    EXPECT_EQ(alipay.answer(6001), "TessJobPayQvSDK://safepay/?resultStatus=6001");
    alipay.payOrder("out_trade_no=\"R2\"", "TessJobPayQvSDK", [](const fd::AlipayKit::Result&) {});
    EXPECT_EQ(alipay.answer(9000), "TessJobPayQvSDK://safepay/?resultStatus=9000");
    alipay.answer(9000);
    alipay.payOrder("out_trade_no=\"R3\"", "TessJobPayQvSDK", [](const fd::AlipayKit::Result&) {});
    // Completing in place gives the merchant notice just as answer does, so R3 is told.
    EXPECT_TRUE(alipay.completeInPlace(9000));
    // The refused wxC is absent. Of the five shown, the three answered as paid are told.
    EXPECT_EQ(shown, (std::vector<std::string>{"wxA", "wxB", first, "out_trade_no=\"R2\"", "out_trade_no=\"R3\""}));
    EXPECT_EQ(told, (std::vector<std::string>{"wxB", "R2", "R3"}));

    EXPECT_EQ(fd::AlipayKit::orderValue(first, "subject"), "精品");
    EXPECT_EQ(fd::AlipayKit::orderValue(first, "total_fee"), "8.50");
    // The order has sign but no sign_type: a key must match in full, and one that is absent gives
    // empty text.
    EXPECT_EQ(fd::AlipayKit::orderValue(first, "sign_type"), "");
    // A leading separator does not hide the first key.
    EXPECT_EQ(fd::AlipayKit::orderValue("&out_trade_no=\"P7\"", "out_trade_no"), "P7");
}

// A payment the merchant's server refuses when told is not made: the person's "paid" comes back
// as a failure, in place too.
TEST_F(PaymentKitsTest, APaymentTheMerchantRefusesComesBackFailed) {
    auto& weChat = fd::WeChatKit::shared();
    auto& alipay = fd::AlipayKit::shared();
    weChat.registerApp("wx1234567890abcdef", "payQvSDK");
    // The notice's result decides the answer: false for wxRefused turns a 0 into ret=-1, while
    // wxTaken keeps its 0.
    weChat.setPaidNotice([](const fd::WeChatPayRequest& r) { return r.prepayId != "wxRefused"; });
    alipay.setPaidNotice([](const std::string& order) { return fd::AlipayKit::orderValue(order, "out_trade_no") != "R9"; });

    fd::WeChatPayRequest request{"wx1234567890abcdef", "1900000109", "wxRefused", "n", 1, "Sign=WXPay", "S"};
    ASSERT_TRUE(weChat.sendPayReq(request));
    EXPECT_EQ(weChat.answerPay(0), "wx1234567890abcdef://pay/?ret=-1");
    request.prepayId = "wxTaken";
    ASSERT_TRUE(weChat.sendPayReq(request));
    EXPECT_EQ(weChat.answerPay(0), "wx1234567890abcdef://pay/?ret=0");

    alipay.payOrder("out_trade_no=\"R9\"", "TessJobPayQvSDK", nullptr);
    // The same rule for Alipay: a refused 9000 goes back as 4000.
    EXPECT_EQ(alipay.answer(9000), "TessJobPayQvSDK://safepay/?resultStatus=4000");
    std::string status;
    alipay.payOrder("out_trade_no=\"R9\"", "TessJobPayQvSDK",
                    [&status](const fd::AlipayKit::Result& r) { status = r.at("resultStatus"); });
    // True means that a payment was there to complete, not that it succeeded; the completion still
    // receives 4000.
    EXPECT_TRUE(alipay.completeInPlace(9000));
    EXPECT_EQ(status, "4000");
    alipay.payOrder("out_trade_no=\"R10\"", "TessJobPayQvSDK", nullptr);
    EXPECT_EQ(alipay.answer(9000), "TessJobPayQvSDK://safepay/?resultStatus=9000");
}

TEST_F(PaymentKitsTest, AlipayCompletesInPlaceOrThroughItsReturn) {
    auto& kit = fd::AlipayKit::shared();
    std::vector<fd::AlipayKit::Result> completed, standby;
    auto complete = [&completed](const fd::AlipayKit::Result& r) { completed.push_back(r); };
    auto onStandby = [&standby](const fd::AlipayKit::Result& r) { standby.push_back(r); };

    // No order was placed yet, so there is nothing to complete.
    EXPECT_FALSE(kit.completeInPlace(9000));
    kit.payOrder("partner=\"2088\"&sign=\"x\"", "TessJobPayQvSDK", complete);
    ASSERT_EQ(kit.payments.size(), 1u);
    EXPECT_EQ(kit.payments[0].orderString, "partner=\"2088\"&sign=\"x\"");
    EXPECT_EQ(kit.payments[0].scheme, "TessJobPayQvSDK");
    EXPECT_TRUE(kit.hasPendingPayment());
    EXPECT_TRUE(kit.completeInPlace(6001, "用户中途取消"));
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].at("resultStatus"), "6001");
    EXPECT_EQ(completed[0].at("memo"), "用户中途取消");
    EXPECT_FALSE(kit.completeInPlace(9000));  // once only

    // Through the Alipay app: the return reaches the standby completion, never the payment's own.
    kit.payOrder("partner=\"2088\"", "TessJobPayQvSDK", complete);
    EXPECT_EQ(kit.returnURL(9000), "TessJobPayQvSDK://safepay/?resultStatus=9000");
    EXPECT_TRUE(kit.processOrderWithPaymentResult(kit.returnURL(9000), onStandby));
    ASSERT_EQ(standby.size(), 1u);
    EXPECT_EQ(standby[0].at("resultStatus"), "9000");
    // Still the one result from the in-place payment. The return cleared the second payment
    // without calling its own completion.
    EXPECT_EQ(completed.size(), 1u);
    EXPECT_FALSE(kit.hasPendingPayment());

    // Values are percent-decoded, the last one wins; other hosts are not payment returns.
    EXPECT_TRUE(kit.processOrderWithPaymentResult("S://safepay/?resultStatus=4000&memo=%E5%A4%B1%E8%B4%A5&resultStatus=6002",
                                                  onStandby));
    EXPECT_EQ(standby.back().at("resultStatus"), "6002");
    EXPECT_EQ(standby.back().at("memo"), "失败");
    EXPECT_TRUE(kit.processOrderWithPaymentResult("S://safepay", onStandby));
    // An address without a query is still a payment return, only with no status in the result, so
    // absence is checked by count instead of reading the entry.
    EXPECT_EQ(standby.back().count("resultStatus"), 0u);
    const size_t before = standby.size();
    // Refused in turn for another host, a longer host that merely begins with safepay, no scheme
    // separator, and an empty scheme.
    for (const char* url : {"S://platformapi/?resultStatus=9000", "S://safepayx/?resultStatus=9000", "safepay",
                            "://safepay/?resultStatus=9000"})
        EXPECT_FALSE(kit.processOrderWithPaymentResult(url, onStandby)) << url;
    EXPECT_EQ(standby.size(), before);

    std::vector<fd::AlipayKit::Result> auth;
    // Authorization takes the platformapi host that the payment method refused above, and in turn
    // refuses safepay.
    EXPECT_TRUE(kit.processAuthResult("S://platformapi/startapp?auth_code=A1", [&auth](const auto& r) { auth.push_back(r); }));
    ASSERT_EQ(auth.size(), 1u);
    EXPECT_EQ(auth[0].at("auth_code"), "A1");
    EXPECT_FALSE(kit.processAuthResult("S://safepay/?resultStatus=9000", [&auth](const auto& r) { auth.push_back(r); }));
    EXPECT_EQ(auth.size(), 1u);
    // Addresses count whether taken or not, from both methods: 3 payment returns taken, 4 refused
    // and 2 authorization calls make 9.
    EXPECT_EQ(kit.handedURLs.size(), 9u);
}

}  // namespace
