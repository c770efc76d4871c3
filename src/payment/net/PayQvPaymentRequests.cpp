/*
 * Builds the parameters of the pay centre's requests and reads its replies, without sending
 * anything or keeping state. For each request the caller takes a URL, a parameter object and the
 * cookie, sends them elsewhere, then uses route to learn which reader suits the reply. The readers
 * parse the text once and look up sections through textAt and objectAt, which treat a value of the
 * wrong type as absent. Two of the builders also write to their arguments, replacing absent texts
 * with empty ones.
 */
#include "payment/net/PayQvPaymentRequests.h"

#include "foundation/Log.h"
#include "foundation/Value.h"
#include "payment/net/PayQvCentre.h"
#include "payment/net/PayQvHttpUtil.h"
#include "payment/orders/PayQvOrder.h"

namespace payqv {

namespace {

// Accepts strings and numbers, so "12.5" and 12.5 both read as "12.5". Booleans, nulls, arrays and
// objects count as absent, whereas an empty string counts as present.
std::optional<std::string> textAt(const fd::Value& object, const char* key)
{
    if (!object.is_object())
        return std::nullopt;
    auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_string())
        return it->get<std::string>();
    if (it->is_number())
        return it->dump();
    return std::nullopt;
}

// The pointer refers into the given object and is valid only while that object lives unchanged.
const fd::Value* objectAt(const fd::Value& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    auto it = object.find(key);
    return it != object.end() && it->is_object() ? &*it : nullptr;
}

PayQvPaymentRequests::AgentInfo readAgent(const fd::Value& proxy)
{
    PayQvPaymentRequests::AgentInfo agent;
    agent.proxyname = textAt(proxy, "proxyname").value_or("");
    agent.linkman = textAt(proxy, "linkman").value_or("");
    agent.tel = textAt(proxy, "tel").value_or("");
    agent.mobile = textAt(proxy, "mobile").value_or("");
    return agent;
}

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

std::string PayQvPaymentRequests::channelId(int channel)
{
    switch (channel) {
    case kWeChat: return "117";
    case kAliPay: return "119";
    case kWap: return "101";
    // Also covers kNoChannel, so a request built before a channel is chosen carries an empty
    // channelId.
    default: return "";
    }
}

std::string PayQvPaymentRequests::accountInfoURL() { return PayQvCentre::url(PayQvCentre::kGetInfo); }
std::string PayQvPaymentRequests::payOrderURL() { return PayQvCentre::url(PayQvCentre::kCreatePay); }
std::string PayQvPaymentRequests::orderQueryURL() { return PayQvCentre::url(PayQvCentre::kGetOrder); }

std::string PayQvPaymentRequests::cookie(const PayQvOrder& order) { return order.cookie.value_or(""); }

fd::Value PayQvPaymentRequests::accountInfoParameters(const PayQvOrder& order)
{
    // A missing id is only logged; the request is still built, with an empty text in its place.
    if (!order.merId)
        FD_LOG("merid 为空");
    if (!order.buyAccountId)
        FD_LOG("userid 为空");
    fd::Value parameters = fd::Value::object();
    parameters["merid"] = order.merId.value_or("");
    parameters["userid"] = order.buyAccountId.value_or("");
    parameters["platfrom"] = "app";
    return parameters;
}

fd::Value PayQvPaymentRequests::payOrderParameters(PayQvOrder& order, int channel, bool useBalance,
                                                   const std::string& wxAppId)
{
    // The dereferences below need every one of these thirteen optionals to hold a value, so a
    // field added to the parameters must be added here too. The caller's order keeps the empty
    // texts afterwards.
    for (auto* field : {&order.starttime, &order.endtime, &order.buyAccountId, &order.merId, &order.sign,
                        &order.orderId, &order.orderMoney, &order.validPayTime, &order.productName,
                        &order.productDesc, &order.notifyUrl, &order.extensionInfo, &order.payfrom}) {
        if (!*field)
            *field = std::string();
    }
    fd::Value parameters = fd::Value::object();
    parameters["channelId"] = channelId(channel);
    parameters["accountpay"] = useBalance ? "1" : "2";
    parameters["starttime"] = *order.starttime;
    parameters["endtime"] = *order.endtime;
    parameters["platfrom"] = "app";
    parameters["buyAccountId"] = *order.buyAccountId;
    parameters["merId"] = *order.merId;
    parameters["sign"] = *order.sign;
    parameters["orderId"] = *order.orderId;
    parameters["orderMoney"] = *order.orderMoney;
    parameters["validPayTime"] = *order.validPayTime;
    parameters["productName"] = *order.productName;
    parameters["productDesc"] = *order.productDesc;
    parameters["notifyUrl"] = *order.notifyUrl;
    // The key is sent for every channel; outside WeChat its value is empty.
    parameters["appid"] = channel == kWeChat ? wxAppId : std::string();
    parameters["extensionInfo"] = *order.extensionInfo;
    parameters["payfrom"] = *order.payfrom;
    return parameters;
}

fd::Value PayQvPaymentRequests::orderQueryParameters(std::optional<std::string>& payid, const PayQvOrder& order)
{
    // Written back through the reference, so the caller's payid is no longer absent after this
    // call.
    if (!payid)
        payid = std::string();
    fd::Value parameters = fd::Value::object();
    parameters["payid"] = *payid;
    parameters["userid"] = order.buyAccountId.value_or("");
    parameters["platfrom"] = "app";
    return parameters;
}

PayQvPaymentRequests::Handler PayQvPaymentRequests::route(const std::string& requestURL, int currentRequestIndex)
{
    if (!requestURL.empty()) {
        // Matching by substring lets a URL with a query string still find its handler. The first
        // match wins, and an empty endpoint URL would match everything.
        if (contains(requestURL, accountInfoURL()))
            return Handler::AccountInfo;
        if (contains(requestURL, payOrderURL()))
            return currentRequestIndex == kWapOrder ? Handler::WapOrder : Handler::PayOrder;
        if (contains(requestURL, orderQueryURL()))
            return Handler::OrderQuery;
        // An unknown URL gives None whatever the index; Error comes only from an empty URL with an
        // unknown index.
        return Handler::None;
    }
    switch (currentRequestIndex) {
    case kAccountInfo: return Handler::AccountInfo;
    case kPayOrder: return Handler::PayOrder;
    case kOrderQuery: return Handler::OrderQuery;
    case kWapOrder: return Handler::WapOrder;
    default: return Handler::Error;
    }
}

PayQvPaymentRequests::Reply PayQvPaymentRequests::envelope(const fd::Value& reply)
{
    return {textAt(reply, "res_code").value_or(""), textAt(reply, "res_msg").value_or("")};
}

PayQvPaymentRequests::AccountInfo PayQvPaymentRequests::readAccountInfo(const std::string& text)
{
    const fd::Value reply = PayQvHttpUtil::stringToJSONDictionary(text);
    AccountInfo info;
    info.envelope = envelope(reply);
    if (const fd::Value* account = objectAt(reply, "accountinfo")) {
        // Copied because the parsed reply is local and account points into it.
        info.accountinfo = std::make_shared<fd::Value>(*account);
        const std::string money = textAt(*account, "money").value_or("0");
        char* end = nullptr;
        const double value = std::strtod(money.c_str(), &end);
        // The whole text must be a number: "12.50" gives 12.5, but "12元" stops early and gives 0.
        // The self-comparison is false only for NaN, which also becomes 0.
        info.money = end && *end == '\0' && value == value ? value : 0;
        info.accountName = textAt(*account, "account_name");
    }
    if (const fd::Value* merchant = objectAt(reply, "info"))
        info.merName = textAt(*merchant, "mer_name");
    return info;
}

PayQvPaymentRequests::PayOrder PayQvPaymentRequests::readPayOrder(const std::string& text)
{
    const fd::Value reply = PayQvHttpUtil::stringToJSONDictionary(text);
    PayOrder order;
    order.envelope = envelope(reply);
    // Each section is filled by its presence alone, whatever the envelope's code says, so callers
    // must check the optionals and the pointer before use.
    if (const fd::Value* info = objectAt(reply, "orderinfo")) {
        order.payid = textAt(*info, "payid");
        order.cashmoney = textAt(*info, "cashmoney");
    }
    if (const fd::Value* app = objectAt(reply, "appinfo"))
        order.appinfo = std::make_shared<fd::Value>(*app);
    if (const fd::Value* proxy = objectAt(reply, "proxyinfo"))
        order.proxyinfo = readAgent(*proxy);
    return order;
}

PayQvPaymentRequests::WapOrder PayQvPaymentRequests::readWapOrder(const std::string& text)
{
    WapOrder order;
    const fd::Value reply = PayQvHttpUtil::stringToJSONDictionary(text);
    // A JSON fragment such as 12 or [] is not an object either and is taken as a page.
    if (!reply.is_object()) {
        // Not JSON: the payment page itself; only an empty text is an error.
        order.kind = text.empty() ? WapOrder::Kind::Error : WapOrder::Kind::Page;
        if (!text.empty())
            order.html = text;
        return order;
    }
    // The name is searched for in the raw text, so it may sit at any depth, and the brace must be
    // the very first character.
    if (!text.empty() && text.front() == '{' && contains(text, "proxyinfo")) {
        order.kind = WapOrder::Kind::Agent;
        const fd::Value* proxy = objectAt(reply, "proxyinfo");
        // Without a top-level object of that name the agent's texts are all empty, so proxyinfo
        // holds a value for every Agent result.
        order.proxyinfo = readAgent(proxy ? *proxy : fd::Value::object());
        return order;
    }
    // Any other object counts as an error, even one whose res_code reports success; the code is
    // not read here.
    order.kind = WapOrder::Kind::Error;
    order.resMsg = textAt(reply, "res_msg").value_or("");
    return order;
}

PayQvPaymentRequests::OrderQuery PayQvPaymentRequests::readOrderQuery(const std::string& text)
{
    const fd::Value reply = PayQvHttpUtil::stringToJSONDictionary(text);
    OrderQuery query;
    query.envelope = envelope(reply);
    if (const fd::Value* info = objectAt(reply, "orderinfo")) {
        // Only the exact, case-sensitive "success" counts as paid; a missing status or a missing
        // orderinfo leaves it false.
        query.paid = textAt(*info, "status").value_or("") == "success";
        query.cashmoney = textAt(*info, "cashmoney");
    }
    return query;
}

}  // namespace payqv
