/*
 * Hands a creation reply's payment data to the WeChat or Alipay kit. Both paths read their fields
 * through optionalTextOf, so a field may arrive as text or as a whole number. The WeChat path
 * checks the app, then the prepayid, then fills a request, and reports a stop through
 * showAlertViewMessage. The Alipay path builds one signed string and passes the kit's result on to
 * the caller's callback.
 */
#include "payment/orders/AliOrder.h"
#include "payment/tools/PayQvTools.h"

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"

#include <cstdint>
#include <optional>

namespace payqv {

namespace {

// A text value, or a number's decimal text; nothing for anything else or when absent.
std::optional<std::string> optionalTextOf(const fd::Value& object, const char* key) {
    // Whole numbers only: a fraction, a boolean or null gives nothing, just like a missing key.
    if (!object.is_object() || !object.contains(key)) return std::nullopt;
    const fd::Value& value = object.at(key);
    if (value.is_string()) return value.get<std::string>();
    if (value.is_number_integer()) return std::to_string(value.get<int64_t>());
    if (value.is_number_unsigned()) return std::to_string(value.get<uint64_t>());
    return std::nullopt;
}

// The time stamp's decimal text as a 32-bit number; 0 when it is no such number.
uint32_t timeStampOf(const std::string& text) {
    // At most ten digits keep stoull within 64 bits, so it cannot throw; "4294967295" passes as it
    // is and "4294967296" becomes 0.
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const uint64_t value = std::stoull(text);
    return value > UINT32_MAX ? 0 : static_cast<uint32_t>(value);
}

}  // namespace

bool PayQvTools::isWXAppInstalled() { return fd::WeChatKit::shared().isWXAppInstalled(); }

bool PayQvTools::isWXAppSupportApi() { return fd::WeChatKit::shared().isWXAppSupportApi(); }

void PayQvTools::weixinSafeSend(const fd::Value& appinfo) {
    if (!isWXAppInstalled()) {
        showAlertViewMessage("", "尚未安装微信，无法使用微信支付。");
        return;
    }
    if (!isWXAppSupportApi()) {
        showAlertViewMessage("", "当前微信版本不支持微信支付。");
        return;
    }
    // prepayid is the one field that must be present and non-empty; the others fall back to empty
    // text, and a missing timestamp to 0.
    const auto prepayId = optionalTextOf(appinfo, "prepayid");
    if (!prepayId || prepayId->empty()) {
        showAlertViewMessage("", "参数错误，无法调用微信支付");
        return;
    }
    fd::WeChatPayRequest request;
    request.appId = optionalTextOf(appinfo, "appid").value_or("");
    request.partnerId = optionalTextOf(appinfo, "partnerid").value_or("");
    request.prepayId = *prepayId;
    request.nonceStr = optionalTextOf(appinfo, "noncestr").value_or("");
    request.timeStamp = timeStampOf(optionalTextOf(appinfo, "timestamp").value_or(""));
    request.package = optionalTextOf(appinfo, "package").value_or("");
    request.sign = optionalTextOf(appinfo, "sign").value_or("");
    if (!fd::WeChatKit::shared().sendPayReq(request)) showAlertViewMessage("", "暂时无法调用微信支付。");
}

void PayQvTools::aliSafeSend(const fd::Value& appinfo, std::function<void(const AliResult&)> callback) {
    auto stored = fd::UserDefaults::standard().objectForKey(kAliSchemeDefaultsKey);
    const std::string scheme =
        stored && stored->is_string() ? stored->get<std::string>() : std::string(kAliSchemeFallback);
    const auto sign = optionalTextOf(appinfo, "sign");
    if (!sign) return;
    // With the sign "ab" and the sign_type "RSA", the order string is followed by
    // &sign="ab"&sign_type="RSA", quotes included.
    const std::string signedString = AliOrder::orderString(appinfo) + "&sign=\"" + *sign + "\"&sign_type=\"" +
                                     optionalTextOf(appinfo, "sign_type").value_or("") + "\"";
    fd::AlipayKit::shared().payOrder(signedString, scheme, [callback = std::move(callback)](const AliResult& result) {
        // Calling an empty std::function throws, so this test lets a caller pass none.
        if (callback) callback(result);
    });
}

}  // namespace payqv
