/*
 * Checks the payment module's data side without any network: the texts and parameters it builds
 * from an order, and how it reads what comes back. An order becomes a request's parameters, the
 * reply is routed to a handler by its address or index, and a reader for that handler turns the
 * text into a typed result. Parameters are compared as whole JSON texts, so the order of the keys
 * counts as well as their values. The tests that need an address set the shared pay centre address
 * themselves before they use it.
 */
#include "foundation/Value.h"
#include "shell/state/ServiceAddresses.h"
#include "payment/net/PayQvCentre.h"
#include "payment/net/PayQvPaymentRequests.h"
#include "payment/orders/AliOrder.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"

#include <gtest/gtest.h>

using payqv::AliOrder;
using payqv::PayQvOrder;
using payqv::PayQvPaymentRequests;
using payqv::PayQvRechargeOrder;

TEST(PayOrdersTest, AlipayOrderString)
{
    // The fields come in reverse order, with one unknown name, an empty appenv and quotes inside
    // body.
    const fd::Value all = fd::parseJson(R"({
        "total_fee": "0.01", "subject": "推广充值", "show_url": "m.alipay.com", "service": "mobile.securitypay.pay",
        "seller_id": "pay@example.test", "payment_type": "1", "partner": "2088000000000000",
        "out_trade_no": "T100", "notify_url": "http://127.0.0.1/notify", "it_b_pay": "30m", "body": "a \"b\"&c",
        "appenv": "", "app_id": "2015000000000000", "_input_charset": "utf-8", "extra": "ignored"})")
                              .value();
    // The output order is fixed, whatever the input's: the charset first, then the other names
    // sorted. A field that is present but empty stays, as appenv="", while extra is dropped.
    // Quotes and ampersands inside a value are not escaped, so body comes out as "a "b"&c".
    EXPECT_EQ(AliOrder::orderString(all),
              "_input_charset=\"utf-8\"&app_id=\"2015000000000000\"&appenv=\"\"&body=\"a \"b\"&c\"&it_b_pay=\"30m\""
              "&notify_url=\"http://127.0.0.1/notify\"&out_trade_no=\"T100\"&partner=\"2088000000000000\""
              "&payment_type=\"1\"&seller_id=\"pay@example.test\"&service=\"mobile.securitypay.pay\""
              "&show_url=\"m.alipay.com\"&subject=\"推广充值\"&total_fee=\"0.01\"");
    // Without the charset the string begins with "&".
    EXPECT_EQ(AliOrder::orderString(fd::Value{{"total_fee", "12.50"}, {"partner", "2088"}}),
              "&partner=\"2088\"&total_fee=\"12.50\"");
    EXPECT_EQ(AliOrder::orderString(fd::Value::object()), "");
    // A null value is treated like an empty object.
    EXPECT_EQ(AliOrder::orderString(fd::Value()), "");
    // Numbers are written as their text; other values leave their field out.
    EXPECT_EQ(AliOrder::orderString(fd::Value::parse(R"({"partner":2088,"total_fee":0.01,"subject":"x"})")),
              "&partner=\"2088\"&subject=\"x\"&total_fee=\"0.01\"");
    EXPECT_EQ(AliOrder::orderString(fd::Value{{"partner", true}, {"body", nullptr}, {"subject", "x"}}),
              "&subject=\"x\"");
    // The parsed order uses other names than the dictionary: seller comes from seller_id and
    // tradeNO from out_trade_no.
    const AliOrder order = AliOrder::fromAppInfo(all);
    EXPECT_EQ(order.seller, "pay@example.test");
    EXPECT_EQ(order.tradeNO, "T100");
}

TEST(PayOrdersTest, NewOrdersAndRechargeTypes)
{
    // A new order offers WeChat and Alipay but not the wap page, and its optional members are
    // absent rather than empty.
    const PayQvOrder order;
    EXPECT_TRUE(order.isShowWXPay && order.isShowAliPay && order.isShowAccountInfo && order.isShowPayResultTips);
    EXPECT_FALSE(order.isShowWapPay);
    EXPECT_FALSE(order.cookie || order.orderMoney || order.titleFont || order.titleColor);
    PayQvRechargeOrder recharge;
    EXPECT_TRUE(recharge.isMoneyEditable && recharge.isShowWXPay && recharge.isShowAliPay && recharge.isShowPayResultTips);
    EXPECT_FALSE(recharge.isShowWapPay);
    EXPECT_EQ(recharge.rechargeType, 0);
    // Only 10, 11 and 12 have a text, which is the number less ten. Any other type tried here
    // gives an empty text, among them 0, the value a new order starts with.
    const std::pair<int, const char*> types[] = {{10, "0"}, {11, "1"}, {12, "2"}, {13, ""}, {0, ""}, {-10, ""}};
    for (const auto& [type, text] : types) {
        recharge.rechargeType = type;
        EXPECT_EQ(recharge.transType(), text) << type;
    }
}

TEST(PayOrdersTest, PaymentScreenRequests)
{
    // The address ends with a slash on purpose: the joined URL must still have a single one before
    // payservice.
    ServiceAddresses::shared().set(ServiceAddresses::kPayCentre, "https://pay.example.test:8443/");
    PayQvOrder order;
    order.buyAccountId = "10000001";
    order.merId = "M1";
    order.orderMoney = "25.00";
    order.payfrom = "10";
    EXPECT_EQ(PayQvPaymentRequests::accountInfoURL(), "https://pay.example.test:8443/payservice/getinfo");
    // The user id is taken from buyAccountId. Key order matters beyond this comparison, since the
    // form body is written in the dictionary's own order.
    EXPECT_EQ(fd::toJson(PayQvPaymentRequests::accountInfoParameters(order)),
              R"({"merid":"M1","userid":"10000001","platfrom":"app"})");
    // A missing account or merchant still yields its key, with an empty text.
    EXPECT_EQ(fd::toJson(PayQvPaymentRequests::accountInfoParameters(PayQvOrder())),
              R"({"merid":"","userid":"","platfrom":"app"})");

    // With the balance flag true accountpay is "1", otherwise "2". The last argument arrives
    // unchanged as appid.
    const fd::Value weChat = PayQvPaymentRequests::payOrderParameters(order, PayQvPaymentRequests::kWeChat, true, "ENC");
    EXPECT_EQ(fd::toJson(weChat),
              R"({"channelId":"117","accountpay":"1","starttime":"","endtime":"","platfrom":"app",)"
              R"("buyAccountId":"10000001","merId":"M1","sign":"","orderId":"","orderMoney":"25.00","validPayTime":"",)"
              R"("productName":"","productDesc":"","notifyUrl":"","appid":"ENC","extensionInfo":"","payfrom":"10"})");
    // The absent order texts are now empty texts on the order itself.
    EXPECT_EQ(order.sign, "");
    // Building the parameters has a side effect: the order is passed by reference and its absent
    // texts are filled in, so later code finds them set.
    EXPECT_EQ(order.validPayTime, "");
    // Each row gives channel, balance flag, then the expected channelId, accountpay and appid. The
    // same "ENC" is passed each time, but only WeChat lets it through; the other channels send an
    // empty appid.
    const std::tuple<int, bool, const char*, const char*, const char*> channels[] = {
        {PayQvPaymentRequests::kAliPay, false, "119", "2", ""},
        {PayQvPaymentRequests::kWap, false, "101", "2", ""},
        {PayQvPaymentRequests::kNoChannel, true, "", "1", ""},
        {PayQvPaymentRequests::kWeChat, false, "117", "2", "ENC"},
    };
    for (const auto& [channel, balance, id, accountpay, appid] : channels) {
        const fd::Value p = PayQvPaymentRequests::payOrderParameters(order, channel, balance, "ENC");
        // The number of fields is the same for each channel: what doesn't apply is sent empty, not
        // left out.
        EXPECT_EQ(p.size(), 17u);
        EXPECT_EQ(p["channelId"], id) << channel;
        EXPECT_EQ(p["accountpay"], accountpay) << channel;
        EXPECT_EQ(p["appid"], appid) << channel;
    }

    std::optional<std::string> payid;
    EXPECT_EQ(fd::toJson(PayQvPaymentRequests::orderQueryParameters(payid, order)),
              R"({"payid":"","userid":"10000001","platfrom":"app"})");
    // The absent payid is filled in place as well, so the caller's variable holds an empty text
    // afterwards.
    EXPECT_EQ(payid, "");
    // An order without a cookie gives an empty text; one that has it gives it unchanged.
    EXPECT_EQ(PayQvPaymentRequests::cookie(order), "");
    order.cookie = "PPU=x";
    EXPECT_EQ(PayQvPaymentRequests::cookie(order), "PPU=x");
}

TEST(PayOrdersTest, ReplyRouting)
{
    ServiceAddresses::shared().set(ServiceAddresses::kPayCentre, "https://pay.example.test");
    using H = PayQvPaymentRequests::Handler;
    // The address decides first: getinfo goes to AccountInfo even with index 3, which on its own
    // would mean OrderQuery. The index matters for createpay, where 5 picks the wap handler, and
    // when the address is empty. An address that is unknown or on another host gives None, with no
    // fallback to the index.
    const std::tuple<std::string, int, H> cases[] = {
        {"https://pay.example.test/payservice/getinfo", 3, H::AccountInfo},
        {"https://pay.example.test/payservice/createpay", 2, H::PayOrder},
        {"https://pay.example.test/payservice/createpay", 5, H::WapOrder},
        {"https://pay.example.test/payservice/getorder", 1, H::OrderQuery},
        {"https://pay.example.test/payservice/checkappbidlimit", 1, H::None},
        {"https://other.example.test/payservice/getinfo", 1, H::None},
        {"", 1, H::AccountInfo},
        {"", 2, H::PayOrder},
        {"", 3, H::OrderQuery},
        {"", 5, H::WapOrder},
        {"", 4, H::Error},
    };
    for (const auto& [url, index, handler] : cases)
        EXPECT_EQ(PayQvPaymentRequests::route(url, index), handler) << url << " " << index;
}

TEST(PayOrdersTest, ReadingReplies)
{
    // The money arrives as text and is read as a number, "12.5" becoming 12.5. The names come from
    // two different objects, accountinfo and info.
    auto account = PayQvPaymentRequests::readAccountInfo(
        R"({"res_code":"0","accountinfo":{"money":"12.5","account_name":"推广余额"},"info":{"mer_name":"Tessel"}})");
    EXPECT_EQ(account.envelope.resCode, "0");
    EXPECT_DOUBLE_EQ(account.money, 12.5);
    EXPECT_EQ(account.accountName, "推广余额");
    EXPECT_EQ(account.merName, "Tessel");
    ASSERT_TRUE(account.accountinfo);
    // A text that is not JSON gives empty envelope texts and no accountinfo, so callers can tell
    // it from a reply by the missing code.
    auto unreadable = PayQvPaymentRequests::readAccountInfo("<html>");
    EXPECT_EQ(unreadable.envelope.resCode, "");
    EXPECT_EQ(unreadable.envelope.resMsg, "");
    EXPECT_FALSE(unreadable.accountinfo);
    // An accountinfo without money reads as 0.
    EXPECT_DOUBLE_EQ(PayQvPaymentRequests::readAccountInfo(R"({"accountinfo":{}})").money, 0);

    auto created = PayQvPaymentRequests::readPayOrder(
        R"({"res_code":"0","orderinfo":{"payid":"P1","cashmoney":"15.00"},"appinfo":{"partner":"2088"}})");
    EXPECT_EQ(created.payid, "P1");
    EXPECT_EQ(created.cashmoney, "15.00");
    ASSERT_TRUE(created.appinfo);
    EXPECT_EQ((*created.appinfo)["partner"], "2088");
    // With code 2 the reply describes an agent instead of an order. The missing mobile becomes an
    // empty text.
    auto agent = PayQvPaymentRequests::readPayOrder(
        R"({"res_code":"2","proxyinfo":{"proxyname":"代理","linkman":"王","tel":"010-1"}})");
    ASSERT_TRUE(agent.proxyinfo);
    EXPECT_EQ(agent.proxyinfo->proxyname, "代理");
    EXPECT_EQ(agent.proxyinfo->mobile, "");

    using K = PayQvPaymentRequests::WapOrder::Kind;
    // Text that is not JSON is the expected good case here: it is taken as the page and kept
    // unchanged in html. An empty text is an error, and a JSON object is read by its code, 2
    // giving the agent and 1 the error with its message.
    EXPECT_EQ(PayQvPaymentRequests::readWapOrder("<form action=x></form>").kind, K::Page);
    EXPECT_EQ(PayQvPaymentRequests::readWapOrder("<form action=x></form>").html, "<form action=x></form>");
    EXPECT_EQ(PayQvPaymentRequests::readWapOrder("").kind, K::Error);
    EXPECT_EQ(PayQvPaymentRequests::readWapOrder(R"({"res_code":"2","proxyinfo":{"mobile":"139"}})").kind, K::Agent);
    EXPECT_EQ(PayQvPaymentRequests::readWapOrder(R"({"res_code":"2","proxyinfo":{"mobile":"139"}})").proxyinfo->mobile,
              "139");
    auto failed = PayQvPaymentRequests::readWapOrder(R"({"res_code":"1","res_msg":"订单已过期"})");
    EXPECT_EQ(failed.kind, K::Error);
    EXPECT_EQ(failed.resMsg, "订单已过期");

    auto paid = PayQvPaymentRequests::readOrderQuery(
        R"({"res_code":"0","res_msg":"ok","orderinfo":{"status":"success","cashmoney":"15.00"}})");
    EXPECT_TRUE(paid.paid);
    EXPECT_EQ(paid.cashmoney, "15.00");
    EXPECT_EQ(paid.envelope.resMsg, "ok");
    // The code is "0" here too, so a successful query alone doesn't mean paid: the status has to
    // be "success".
    EXPECT_FALSE(PayQvPaymentRequests::readOrderQuery(R"({"res_code":"0","orderinfo":{"status":"wait"}})").paid);
}
