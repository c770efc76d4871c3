/*
 * Turns the pay centre's order fields into what the WeChat and Alipay kits take, and starts the
 * payment there. WeChat gets a filled request and its answer does not come back through here;
 * Alipay gets one signed text and a callback for its result.
 */
#include "payment/screens/HandOverSeam.h"

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "payment/orders/AliOrder.h"
#include "payment/screens/PayQvReply.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"

#include <cstdlib>

namespace payqv {

bool HandOverSeam::isWXAppInstalled() { return fd::WeChatKit::shared().isWXAppInstalled(); }
bool HandOverSeam::isWXAppSupportApi() { return fd::WeChatKit::shared().isWXAppSupportApi(); }

void HandOverSeam::weixin_safeSend(const fd::Value& appinfo) {
    // A field that is absent or neither text nor number is sent as an empty text.
    auto text = [&](const char* key) { return PayQvReply::textIn(appinfo, key).value_or(""); };
    fd::WeChatPayRequest request;
    request.appId = text("appid");
    request.partnerId = text("partnerid");
    request.prepayId = text("prepayid");
    request.nonceStr = text("noncestr");
    // strtoul gives 0 for a text without leading digits; "1500000000" becomes that number, which
    // fits 32 bits.
    request.timeStamp = uint32_t(std::strtoul(text("timestamp").c_str(), nullptr, 10));
    request.package = text("package");
    request.sign = text("sign");
    fd::WeChatKit::shared().sendPayReq(request);
}

void HandOverSeam::ali_safeSendCallback(const fd::Value& appinfo,
                                        std::function<void(const std::map<std::string, std::string>&)> callback) {
    std::string scheme = fd::UserDefaults::standard().stringForKey("PayQvSDKAliAppURLScheme");
    if (scheme.empty()) scheme = "PayQvSDK";
    const auto sign = PayQvReply::textIn(appinfo, "sign");
    // An unsigned order is not sent, and the callback is then not called.
    if (!sign) return;
    // The signature follows the order text in quotes: sign abc with type RSA adds
    // &sign="abc"&sign_type="RSA".
    const std::string order = AliOrder::orderString(appinfo) + "&sign=\"" + *sign + "\"&sign_type=\"" +
                              PayQvReply::textIn(appinfo, "sign_type").value_or("") + "\"";
    fd::AlipayKit::shared().payOrder(order, scheme, std::move(callback));
}

}  // namespace payqv
