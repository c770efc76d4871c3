/*
 * Takes a typed amount and a chosen channel through a recharge: it checks the input, may ask for a
 * gift offer, creates the order, hands it to WeChat, Alipay or a web page, and then queries the
 * order for its outcome. Every request sets currentRequestIndex before send(). Replies are told
 * apart by their URL, and the index separates app from web creations, which share one address.
 * payid, taken from the creation reply or the web result, ties the final query to the payment.
 * Final results go to the PayQv service before the screen closes.
 */
#include "payment/screens/recharge/RechargeViewController.h"

#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextFormat.h"
#include "foundation/Value.h"
#include "payment/net/PayQvCentre.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/screens/PayQvReply.h"
#include "payment/service/PayQv.h"
#include "payment/tools/PayQvHUD.h"
#include "payment/tools/PayQvTools.h"
#include "ui/Button.h"
#include "ui/Keyboard.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <cstdlib>

namespace payqv {

namespace {

// PayQvCentre::url builds the full address from these both when sending and when matching a reply,
// so the two sides stay in step.
constexpr const char* kRechargeCheckBidLimit = PayQvCentre::kCheckAppBidLimit;
constexpr const char* kRechargeCreate = PayQvCentre::kCreateRecharge;
constexpr const char* kRechargeGetOrder = PayQvCentre::kGetOrder;

// An absent text of the order becomes the empty text, on the order itself.
std::string& rechargeFilled(std::optional<std::string>& field) {
    // Returns a reference into the order, so the order itself is changed and its field can be
    // dereferenced afterwards.
    if (!field) field = std::string();
    return *field;
}

}  // namespace

RechargeViewController::RechargeViewController() = default;

RechargeViewController::~RechargeViewController() {
    // httpUtil is null when the view was never loaded.
    if (httpUtil) httpUtil->cancelAll();
}

void RechargeViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    // Reset before the views are built, so a channel chosen during configSubviews is not
    // overwritten.
    selectedTypeIndex = 0;
    currentRequestIndex = 0;
    configNav();
    configSubviews();
    // The observers and the notification centre must not own the screen; once it is gone, a late
    // keyboard notification does nothing.
    std::weak_ptr<RechargeViewController> weak =
        std::static_pointer_cast<RechargeViewController>(shared_from_this());
    auto& center = fd::NotificationCenter::defaultCenter();
    keyboardShow_ = center.observe(ui::Keyboard::kWillShowNotification, nullptr, [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->keyboardAppear();
    });
    keyboardHide_ = center.observe(ui::Keyboard::kWillHideNotification, nullptr, [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->keyboardHidden();
    });
    // The controller passes itself as the delegate that receives the replies. Until this line has
    // run, send() does nothing.
    httpUtil = std::make_shared<PayQvHttpUtil>(std::static_pointer_cast<RechargeViewController>(shared_from_this()));
}

// ---- choosing

bool RechargeViewController::shouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                    const std::string& replacement) {
    // This is the text before the edit. While typing at the end, two decimals are accepted: in
    // "1.23" the point is at 1, so the digit typed at position 3 gave 2 and passed, while a
    // further one at position 4 gives 3 and is refused.
    const std::string& text = field.text();
    const auto dot = text.find('.');
    // The point may have been deleted since the last edit, so the flag is corrected from the text
    // before it is used.
    if (dot == std::string::npos) isHaveDian = false;
    // An empty replacement is a deletion and is accepted at any position.
    if (replacement.empty()) return true;
    const char c = replacement.front();
    if (c != '.' && (c < '0' || c > '9')) return false;
    if (c == '.') {
        // An amount cannot start with the point, nor contain a second one.
        if (text.empty() || isHaveDian) return false;
        isHaveDian = true;
        return true;
    }
    // Texts here are ASCII, so the UTF-16 position is the byte position.
    if (isHaveDian && dot != std::string::npos) return double(range.location) - double(dot) < 3;
    return true;
}

// ---- the flow

std::string RechargeViewController::fieldMoney() const {
    // Text that is missing or not a number becomes "0.00". Later steps of the flow read the amount
    // through this method again instead of keeping the one gotoPayment checked.
    const auto value = textField ? fd::parseDecimal(textField->text()) : std::nullopt;
    return fd::format("%.2f", value.value_or(0));
}

// Entry of the flow, run before any request. The first failed check supplies the message and ends
// the attempt; after that the amount goes to the offer query or straight to order creation.
void RechargeViewController::gotoPayment() {
    resignResponder();
    const std::string text = textField ? textField->text() : std::string();
    const auto value = fd::parseDecimal(text);
    // The order of the checks matters: an empty text gets its own message before the number test,
    // and the limit is compared only once a value exists. Exactly 1000000 is still accepted. The
    // order is tested last, and the code below relies on it being present.
    const char* refusal = nullptr;
    if (text.empty())
        refusal = kEmptyAmount;
    else if (!value || *value <= 0)
        refusal = kBadAmount;
    else if (*value > 1000000)
        refusal = kTooMuch;
    else if (!payOrder || payOrder->rechargeType < 10 || payOrder->rechargeType > 12)
        refusal = kBadType;
    if (refusal) {
        PayQvTools::showAlertViewMessage("", refusal);
        return;
    }
    // Checked before anything is sent, so no order is created that WeChat could not take on this
    // device.
    if (selectedTypeIndex == kTypeWeChat) {
        if (!PayQvTools::isWXAppInstalled()) {
            PayQvTools::showAlertViewMessage("", "尚未安装微信，无法使用微信支付。");
            return;
        }
        if (!PayQvTools::isWXAppSupportApi()) {
            PayQvTools::showAlertViewMessage("", "当前微信版本不支持微信支付。");
            return;
        }
    }
    const std::string money = fd::format("%.2f", *value);
    // Only type 12 asks for an offer first; 10 and 11 create the order at once.
    if (payOrder->rechargeType == 12)
        requestActivityInfo(money);
    else
        requestSignInfo(money);
}

// Builds the creation form shared by app and web payments. It needs a non-null order, and fills
// the order's absent texts so that each field can be dereferenced below.
fd::Value RechargeViewController::parameters(const std::string& money) {
    auto& order = *payOrder;
    for (auto* field : {&order.buyAccountId, &order.merId, &order.payfrom, &order.productDesc, &order.productName,
                        &order.notifyUrl, &order.orderId, &order.extensionInfo})
        rechargeFilled(*field);
    // The selected channel decides the id, for example "119" for the Alipay app and "101" for its
    // web page. Without a known selection the id is empty.
    const char* channel = selectedTypeIndex == kTypeWeChat   ? "117"
                          : selectedTypeIndex == kTypeAlipay ? "119"
                          : selectedTypeIndex == kTypeWap    ? "101"
                                                             : "";
    fd::Value form = fd::Value::object();
    form["channelId"] = channel;
    form["buyAccountId"] = *order.buyAccountId;
    form["merId"] = *order.merId;
    form["payfrom"] = *order.payfrom;
    form["orderMoney"] = money;
    form["productDesc"] = *order.productDesc;
    form["productName"] = *order.productName;
    form["notifyUrl"] = *order.notifyUrl;
    form["transType"] = order.transType();
    // Only WeChat payments carry an app id; the other channels send an empty text.
    form["appid"] = selectedTypeIndex == kTypeWeChat ? wx_appid : std::string();
    form["platfrom"] = "app";
    form["orderId"] = *order.orderId;
    form["extensionInfo"] = *order.extensionInfo;
    return form;
}

void RechargeViewController::send(const std::string& path, const fd::Value& parameters) {
    if (!httpUtil) return;
    // The order's cookie goes with each request, as an empty text when the order has none.
    httpUtil->startHttpRequest(PayQvCentre::url(path.c_str()),
                                                   payOrder && payOrder->cookie ? *payOrder->cookie : std::string(),
                                                   parameters);
}

void RechargeViewController::requestActivityInfo(const std::string& money) {
    showHUD("正在查询优惠信息...");
    // Set before sending, because the reply handler falls back on it when the connection has no
    // URL.
    currentRequestIndex = 1;
    fd::Value form = fd::Value::object();
    form["orderMoney"] = money;
    form["userId"] = rechargeFilled(payOrder->buyAccountId);
    form["platfrom"] = "app";
    send(kRechargeCheckBidLimit, form);
}

void RechargeViewController::checkappbidlimitSuccess(const std::string& reply) {
    const std::string money = fieldMoney();
    PayQvReply parsed(reply);
    PayQvHUD::hide(HUD);
    const auto gift = parsed.text("giftMoney");
    // An offer needs both data "2" and a gift above zero. atof turns text that is no number into
    // 0, so such a gift, like a missing one, leads straight to order creation. With data "2",
    // "5.00" shows the offer and "0" does not.
    if (parsed.textOrEmpty("data") == "2" && gift && std::atof(gift->c_str()) > 0)
        showAPPbidlimitMoreMoney(money, *gift);
    else
        requestSignInfo(money);
}

void RechargeViewController::showAPPbidlimitMoreMoney(const std::string& money, const std::string& giftMoney) {
    showGiftMoneyAlertGiftMoney(money, giftMoney);
}

// Goes on to order creation with the amount now in the field, without asking for the offer again.
void RechargeViewController::continueRechargeSignInfo() { requestSignInfo(fieldMoney()); }

void RechargeViewController::requestSignInfo(const std::string& money) {
    // The web channel leaves here: aliWap reads the amount from the field again and requestWAPInfo
    // sends the creation with index 5.
    if (selectedTypeIndex == kTypeWap) {
        aliWap();
        return;
    }
    showHUD("正在创建支付订单...");
    const fd::Value form = parameters(money);
    currentRequestIndex = 2;
    send(kRechargeCreate, form);
}

// Code "0" means the order exists and can be handed to the channel, "2" leads to the proxy alert,
// and anything else shows the server's message and leaves the screen open.
void RechargeViewController::createRechargeSuccess(const std::string& reply) {
    PayQvReply parsed(reply);
    const std::string code = parsed.textOrEmpty("res_code");
    PayQvHUD::hide(HUD);
    if (code == "0") {
        const fd::Value* info = parsed.object("orderinfo");
        // Stored before the hand-over, because queryOrderInfo needs it once the channel has
        // returned.
        payid = info ? PayQvReply::textIn(*info, "payid") : std::nullopt;
        if (const fd::Value* appinfo = parsed.object("appinfo"))
            paymentWithApp(*appinfo);
        else
            showError("参数错误，无法调用第三方支付。");
    } else if (code == "2") {
        showProxyAlert(parsed.value());
    } else {
        PayQvTools::showAlertViewMessage("发生了错误", parsed.textOrEmpty("res_msg"));
    }
}

void RechargeViewController::paymentWithApp(const fd::Value& appinfo) {
    // The channel is read when the reply arrives. An unknown one is only logged and starts no
    // payment.
    switch (selectedTypeIndex) {
    case kTypeWeChat: weixinPay(appinfo); break;
    case kTypeAlipay: aliPay(appinfo); break;
    case kTypeWap: aliWap(); break;
    default: FD_LOG("error selectedTypeIndex is %d", selectedTypeIndex);
    }
}

void RechargeViewController::weixinPay(const fd::Value& appinfo) { PayQvTools::weixinSafeSend(appinfo); }

void RechargeViewController::aliPay(const fd::Value& appinfo) { payWithAlipayApp(appinfo); }

void RechargeViewController::aliWap() { requestWAPInfo(fieldMoney()); }

void RechargeViewController::requestWAPInfo(const std::string& money) {
    showHUD("正在创建支付订单...");
    const fd::Value form = parameters(money);
    // The form and address equal those of an app payment. The 5 is what sends the reply to
    // createWAPRechargeSuccess, which expects a page.
    currentRequestIndex = 5;
    send(kRechargeCreate, form);
}

void RechargeViewController::createWAPRechargeSuccess(const std::string& reply) {
    PayQvHUD::hide(HUD);
    PayQvReply parsed(reply);
    // Success is a page, which does not parse. A reply that does parse therefore opens no page: an
    // object mentioning proxyinfo leads to the proxy alert, another object to its res_msg or a
    // default text.
    if (parsed.parsed()) {
        const bool object = !reply.empty() && reply.front() == '{';
        if (object && reply.find("proxyinfo") != std::string::npos)
            showProxyAlert(parsed.value());
        else if (object)
            showError(parsed.text("res_msg").value_or("WAP支付加载失败"));
        return;
    }
    if (!reply.empty())
        gotoWap(reply);
    else
        showError("WAP支付页面加载失败");
}

void RechargeViewController::gotoWap(const std::string& html) {
    // The controller is the web screen's delegate, so the outcome comes back through
    // wapPaymentUpdate.
    pushWapPayment(1, html, std::static_pointer_cast<RechargeViewController>(shared_from_this()),
                   payOrder && payOrder->cookie ? *payOrder->cookie : std::string(),
                   payOrder ? payOrder->titleFont : std::nullopt, payOrder ? payOrder->titleColor : std::nullopt);
}

void RechargeViewController::wapPaymentUpdate(const std::map<std::string, std::string>& result) {
    auto it = result.find("pay_charge_id");
    // Replaces the id of an earlier creation, even when the result lacks one. The query is sent
    // either way, because the server's answer decides the outcome and not the web page's.
    payid = it == result.end() ? std::string() : it->second;
    queryOrderInfo();
}

void RechargeViewController::weixinSuccessCallback() { queryOrderInfo(); }

void RechargeViewController::weixinFailedCallback() { showPayErrorAlert(); }

void RechargeViewController::queryOrderInfo() {
    showHUD("正在确认支付信息...");
    // Without an id the query still goes out, with an empty payid.
    if (!payid) payid = std::string();
    currentRequestIndex = 3;
    fd::Value form = fd::Value::object();
    form["payid"] = *payid;
    form["userid"] = payOrder ? rechargeFilled(payOrder->buyAccountId) : std::string();
    form["platfrom"] = "app";
    send(kRechargeGetOrder, form);
}

// Only code "0" together with the status "success" counts as paid. Code "0" with another status is
// reported to the host as a failure. Any other code says nothing about the payment, so it shows an
// alert, reports no result and keeps the screen open.
void RechargeViewController::queryOrderSuccess(const std::string& reply) {
    PayQvHUD::hide(HUD);
    PayQvReply parsed(reply);
    if (parsed.textOrEmpty("res_code") == "0") {
        const fd::Value* info = parsed.object("orderinfo");
        if (info && PayQvReply::textIn(*info, "status").value_or("") == "success")
            payQvSuccess();
        else
            payQvErrorCommon(parsed.textOrEmpty("res_msg"));
    } else {
        PayQvTools::showAlertViewMessage("发生了错误", parsed.textOrEmpty("res_msg"));
    }
}

// ---- outcomes

void RechargeViewController::payQvSuccess() {
    const auto result = PayQvResult::success(kSucceeded, std::string());
    // The host hears the result at once, even when an alert is shown. With tips on, closing waits
    // for clickedButtonAtIndex; otherwise the screen closes here.
    PayQv::payQvDefaultService().paymentCallback(result);
    if (payOrder && payOrder->isShowPayResultTips) {
        showResultAlert(kSucceeded, kSuccessAlertTag);
    } else {
        dismissPayView(result);
    }
}

void RechargeViewController::payQvErrorCommon(const std::string& message) {
    // Kept in a field because the alert is answered later, and the screen then has to close with
    // this same result.
    errorResult = PayQvResult::failure(message);
    PayQv::payQvDefaultService().paymentCallback(errorResult);
    if (payOrder && payOrder->isShowPayResultTips) {
        showResultAlert(message, kFailureAlertTag);
    } else {
        dismissPayView(*errorResult);
    }
}

// Reports the failure but keeps the screen open, so the user can try again.
void RechargeViewController::payQvFailed() {
    PayQv::payQvDefaultService().paymentCallback(PayQvResult::failure(kFailed));
    showPayErrorAlert();
}

void RechargeViewController::showPayErrorAlert() { PayQvTools::showAlertViewMessage("", kFailed); }

void RechargeViewController::clickedButtonAtIndex(ui::AlertView& alert, int) {
    // The tag alone decides, whichever button was tapped. Alerts with other tags leave the screen
    // open.
    if (alert.tag() == kSuccessAlertTag)
        dismissPayView(PayQvResult::success(kSucceeded, std::string()));
    else if (alert.tag() == kFailureAlertTag && errorResult)
        dismissPayView(*errorResult);
}

void RechargeViewController::dismissPayView(const PayQvResult& result) {
    // Requests under way are stopped first, as their replies would act on a screen that is
    // closing.
    if (httpUtil) httpUtil->cancelAll();
    dismissWithResult(result);
}

void RechargeViewController::showProxyAlert(const fd::Value& reply) {
    const fd::Value* info = PayQvReply::objectIn(reply, "proxyinfo");
    // A missing proxyinfo becomes an empty object, so the alert is still shown.
    showProxyAlertType(info ? *info : fd::Value::object(), 1);
}

// ---- replies

void RechargeViewController::connectionDidFinishLoadingWithResponseMessage(const std::string& reply,
                                                                         const PayQvConnection& connection) {
    const std::string& url = connection.url;
    // The URL takes precedence, since it names the request that was answered while the index names
    // the one sent last. A URL that matches none of the three is ignored.
    if (!url.empty()) {
        if (url.find(PayQvCentre::url(kRechargeCheckBidLimit)) != std::string::npos)
            checkappbidlimitSuccess(reply);
        else if (url.find(PayQvCentre::url(kRechargeCreate)) != std::string::npos)
            currentRequestIndex == 5 ? createWAPRechargeSuccess(reply) : createRechargeSuccess(reply);
        else if (url.find(PayQvCentre::url(kRechargeGetOrder)) != std::string::npos)
            queryOrderSuccess(reply);
        return;
    }
    // Reached only when the connection has no URL; the last request sent is then taken as the one
    // answered.
    switch (currentRequestIndex) {
    case 1: checkappbidlimitSuccess(reply); break;
    case 2: createRechargeSuccess(reply); break;
    case 3: queryOrderSuccess(reply); break;
    case 5: createWAPRechargeSuccess(reply); break;
    default: showError("");
    }
}

void RechargeViewController::connectionDidFinishLoadingWithErrorMessage(const std::string& message,
                                                                      const PayQvConnection&) {
    showError(message);
}

}  // namespace payqv
