/*
 * Carries one order through payment: it loads the account, lets the user combine the balance with
 * a channel, creates the order, hands it to an app or web page, and confirms it by a query.
 * Requests go out through send, and replies come back to one method that picks the handler from
 * the URL and currentRequestIndex, so that index must be set before each send. isBalancePay is the
 * state shared by the balance and channel code: while it is true the order needs no channel. An
 * outcome goes to the host's callback first and to finishedPayment after the dismissal.
 */
#include "payment/screens/payment/PaymentViewController.h"

#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/NumberFormat.h"
#include "foundation/TextFormat.h"
#include "foundation/Value.h"
#include "payment/net/PayQvPaymentRequests.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/service/PayQv.h"
#include "payment/tools/PayQvHUD.h"
#include "payment/tools/PayQvTools.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <cstdlib>

namespace payqv {

namespace {

using Requests = PayQvPaymentRequests;

// Without an agent the result is an empty object and not null, so the alert is still handed an
// object.
fd::Value paymentAgent(const std::optional<Requests::AgentInfo>& agent) {
    fd::Value info = fd::Value::object();
    if (!agent) return info;
    info["proxyname"] = agent->proxyname;
    info["linkman"] = agent->linkman;
    info["tel"] = agent->tel;
    info["mobile"] = agent->mobile;
    return info;
}

}  // namespace

PaymentViewController::PaymentViewController() = default;

PaymentViewController::~PaymentViewController() {
    // Drops the delayed account request that viewDidLoad registered under `this`, in case the
    // screen goes away before it runs.
    fd::cancelPreviousPerformRequests(this);
    if (httpUtil) httpUtil->cancelAll();
}

void PaymentViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    selectedTypeIndex = 0;
    currentRequestIndex = 0;
    isBalancePay = false;
    isUserInfo = false;
    balanceDoubleValue = 0;
    configNav();
    configSubviews();
    // Has to come before the first request, because send does nothing while httpUtil is empty. It
    // cannot be built in the constructor, where shared_from_this does not work yet.
    httpUtil = std::make_shared<PayQvHttpUtil>(std::static_pointer_cast<PaymentViewController>(shared_from_this()));
    std::weak_ptr<PaymentViewController> weak = std::static_pointer_cast<PaymentViewController>(shared_from_this());
    fd::performAfterDelay(this, 0.1, [weak] {
        if (auto self = weak.lock()) self->requestAccountInfo("1");
    });
}

// atof stops at the first character that is not part of a number, so "12.50" gives 12.5. A missing
// order, a missing amount and plain text all give 0.
double PaymentViewController::orderAmount() const {
    return payOrder && payOrder->orderMoney ? std::atof(payOrder->orderMoney->c_str()) : 0;
}

// ---- choosing

void PaymentViewController::setRadiosEnabled(bool enabled) {
    for (auto* radio : {weixin.get(), payApp.get(), payWap.get()})
        if (radio) radio->setEnabled(enabled);
}

void PaymentViewController::updateBalanceAmount(double value) {
    if (!payOrder || !payOrder->isShowAccountInfo) return;
    if (balanceAmountLabel) balanceAmountLabel->setText(fd::format("￥%.2f", value));
    // With no money there is nothing to tick, so the box fades out and the balance label moves to
    // the box's left edge. The closure holds both views itself and needs nothing from the screen.
    if (value <= 0 && checkBoxButton && balanceLabel) {
        auto box = checkBoxButton;
        auto label = balanceLabel;
        const double x = box->frame().x();
        ui::View::animate(0.5, [box, label, x] {
            box->setHidden(true);
            auto f = label->frame();
            f.origin.x = x;
            label->setFrame(f);
        });
    }
    // Balance-only only while the balance is chosen: a cleared box would send accountpay "2".
    if (isSelectedCheckbox && value >= orderAmount()) {
        isBalancePay = true;
        setRadiosEnabled(false);
        if (needPayLabel) needPayLabel->setText("￥0.00");
        updateButtonState(true);
    } else {
        // Order 100 and balance 30 leave ￥70.00 when the box is ticked and ￥100.00 when it is not.
        const double rest = isSelectedCheckbox ? orderAmount() - value : orderAmount();
        if (needPayLabel) needPayLabel->setText(fd::format("￥%.2f", rest));
        isBalancePay = false;
    }
}

void PaymentViewController::selectedCheckbox(ui::Button& sender) {
    if (!checkBoxButton) return;
    // The box's own state is toggled, not the sender's, so another control can call this with the
    // same effect.
    checkBoxButton->setSelected(!checkBoxButton->isSelected());
    (void)sender;
    isSelectedCheckbox = checkBoxButton->isSelected();
    updateNeedPayText();
}

void PaymentViewController::updateBalanceState() { updateNeedPayText(); }

void PaymentViewController::updateNeedPayText() {
    // Each pass starts as a channel payment, and only the branch where the balance covers the
    // order sets the flag again.
    isBalancePay = false;
    const bool hasAmount = payOrder && payOrder->orderMoney;
    if (isSelectedCheckbox) {
        if (!hasAmount) return;
        const double amount = orderAmount();
        // A balance equal to the order covers it. For an order of 50 and a balance of 80, or of
        // exactly 50, the label shows ￥0.00, the radios lock and the pay button turns on; a
        // balance of 20 leaves ￥30.00 for a channel.
        if (amount > balanceDoubleValue) {
            if (needPayLabel) needPayLabel->setText(fd::format("￥%.2f", amount - balanceDoubleValue));
        } else {
            if (needPayLabel) needPayLabel->setText("￥0.00");
            isBalancePay = true;
            setRadiosEnabled(false);
            updateButtonState(true);
            return;
        }
    } else if (hasAmount) {
        if (needPayLabel) needPayLabel->setText(fd::format("￥%.2f", orderAmount()));
    }
    setRadiosEnabled(true);
    // The chosen channel was kept while the radios were locked, so unticking the box brings the
    // pay button back to what that choice allows.
    updateButtonState(selectedTypeIndex >= 1);
}

void PaymentViewController::updateButtonState(bool enabled) {
    if (payButton) payButton->setEnabled(enabled);
}

void PaymentViewController::updatePaymentButtonState(int32_t index) {
    // Clearing the channel must not turn the button off while the balance alone pays.
    updateButtonState(index != 0 || isBalancePay);
}

void PaymentViewController::selectedType(ui::Button& sender) {
    // A balance-only payment takes no channel.
    if (isBalancePay) return;
    BaseViewController::selectedType(sender);
}

// ---- the flow

void PaymentViewController::send(const std::string& url, const fd::Value& parameters) {
    if (httpUtil && payOrder) httpUtil->startHttpRequest(url, Requests::cookie(*payOrder), parameters);
}

void PaymentViewController::gotoPayment() {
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
    // An account that is already loaded lets the order be created at once. Otherwise isUserInfo
    // marks the account request as part of a pay action, and its reply goes on to the order by
    // itself.
    if (accountInfoDict) {
        isUserInfo = false;
        requestSignInfo();
    } else {
        isUserInfo = true;
        requestAccountInfo("2");
    }
}

// The argument is not read: when the reply arrives, its stage is worked out from isUserInfo.
void PaymentViewController::requestAccountInfo(const std::string&) {
    showHUD("正在获取账户信息...");
    // Cleared before the request, so that after a failed load the next pay action asks for the
    // account again.
    accountInfoDict.reset();
    currentRequestIndex = Requests::kAccountInfo;
    if (payOrder) send(Requests::accountInfoURL(), Requests::accountInfoParameters(*payOrder));
}

void PaymentViewController::userInfoSuccessIndex(const std::string& reply, const std::string& index) {
    const auto info = Requests::readAccountInfo(reply);
    PayQvHUD::hide(HUD);
    if (info.envelope.resCode != "0") {
        PayQvTools::showAlertViewMessage("发生了错误", info.envelope.resMsg);
        return;
    }
    // Without an account the next pay action asks for it again.
    accountInfoDict = info.accountinfo;
    if (balanceLabel) balanceLabel->setText(info.accountName.value_or(""));
    balanceDoubleValue = info.money;
    updateMerName(info.merName.value_or(""));
    updateBalanceAmount(info.money);
    // "1" is the load on opening and only fills the screen; "2" comes from a pay action, so the
    // order is created next.
    if (index != "1") requestSignInfo();
}

fd::Value PaymentViewController::parametersDict() {
    // payOrder must be set before this is called. The parameters are built from the current
    // choice, so they have to be made at the moment of sending.
    return Requests::payOrderParameters(*payOrder, selectedTypeIndex, isSelectedCheckbox, wx_appid);
}

void PaymentViewController::requestSignInfo() {
    // A balance-only payment takes the payment-order route whatever channel was chosen.
    if (selectedTypeIndex == kTypeWap && !isBalancePay) {
        aliWap();
        return;
    }
    showHUD("正在创建支付订单...");
    currentRequestIndex = Requests::kPayOrder;
    send(Requests::payOrderURL(), parametersDict());
}

// Code "0" means the order was created, "2" brings up the agent alert, and the others show the
// server's message.
void PaymentViewController::createPaySuccess(const std::string& reply) {
    const auto order = Requests::readPayOrder(reply);
    const std::string& code = order.envelope.resCode;
    PayQvHUD::hide(HUD);
    if (code == "0") {
        // Stored before the hand-over because queryOrderInfo later identifies this attempt by it.
        payid = order.payid;
        // The balance has already paid the whole order, so no app is opened and no query follows.
        if (isBalancePay) {
            payQvSuccessAndCashMoney(order.cashmoney.value_or(""));
            return;
        }
        if (selectedTypeIndex == kTypeWap) return;
        if (order.appinfo) {
            appinfo = order.appinfo;
            paymentWithApp(*appinfo);
        } else {
            showError("参数错误，无法调用第三方支付。");
        }
    } else if (code == "2") {
        showProxyAlertType(paymentAgent(order.proxyinfo), 0);
    } else {
        PayQvTools::showAlertViewMessage("发生了错误", order.envelope.resMsg);
    }
}

void PaymentViewController::paymentWithApp(const fd::Value& hand) {
    switch (selectedTypeIndex) {
    case kTypeWap: aliWap(); break;
    case kTypeAlipay: aliPay(hand); break;
    case kTypeWeChat: weixinPay(hand); break;
    // Without a known channel nothing is sent; the index is only logged.
    default: FD_LOG("selected error %d", selectedTypeIndex);
    }
}

void PaymentViewController::weixinPay(const fd::Value& hand) { PayQvTools::weixinSafeSend(hand); }

void PaymentViewController::aliPay(const fd::Value& hand) { payWithAlipayApp(hand); }

void PaymentViewController::aliWap() { requestWAPInfo(); }

void PaymentViewController::requestWAPInfo() {
    showHUD("正在创建支付订单...");
    // The URL is the same as for an app order, so this index is what lets the reply reach
    // createWAPRechargeSuccess instead of createPaySuccess.
    currentRequestIndex = Requests::kWapOrder;
    send(Requests::payOrderURL(), parametersDict());
}

void PaymentViewController::createWAPRechargeSuccess(const std::string& reply) {
    PayQvHUD::hide(HUD);
    // JSON that is no object (a bare number or text) leads to nothing.
    const fd::Value parsed = PayQvHttpUtil::stringToJSONDictionary(reply);
    // Null is let through along with objects, so a text that yields no JSON value, as a web page
    // may, still reaches readWapOrder.
    if (!parsed.is_null() && !parsed.is_object()) return;
    const auto order = Requests::readWapOrder(reply);
    switch (order.kind) {
    case Requests::WapOrder::Kind::Page: gotoWap(order.html); break;
    case Requests::WapOrder::Kind::Agent: showProxyAlertType(paymentAgent(order.proxyinfo), 0); break;
    case Requests::WapOrder::Kind::Error:
        // An empty reply is reported as a page that failed to load. One that starts with a brace
        // shows its own message, or a general one if that is empty; other texts show nothing.
        if (reply.empty())
            showError("WAP支付页面加载失败");
        else if (reply.front() == '{')
            showError(order.resMsg.empty() ? "WAP支付加载失败" : order.resMsg);
    }
}

void PaymentViewController::gotoWap(const std::string& html) {
    pushWapPayment(0, html, std::static_pointer_cast<PaymentViewController>(shared_from_this()),
                   payOrder && payOrder->cookie ? *payOrder->cookie : std::string(),
                   payOrder ? payOrder->titleFont : std::nullopt, payOrder ? payOrder->titleColor : std::nullopt);
}

void PaymentViewController::wapPaymentUpdate(const std::map<std::string, std::string>& result) {
    auto it = result.find("pay_id");
    // A result without pay_id replaces the stored id with an empty text, so an earlier attempt's
    // id is not sent with the query.
    payid = it == result.end() ? std::string() : it->second;
    queryOrderInfo();
}

// WeChat's word only starts the query; success is reported after the pay centre confirms the
// order.
void PaymentViewController::weixinSuccessCallback() { queryOrderInfo(); }

void PaymentViewController::weixinFailedCallback() { showPayErrorAlert(); }

void PaymentViewController::queryOrderInfo() {
    showHUD("正在确认支付信息...");
    currentRequestIndex = Requests::kOrderQuery;
    if (payOrder) send(Requests::orderQueryURL(), Requests::orderQueryParameters(payid, *payOrder));
}

void PaymentViewController::queryOrderInfoSuccess(const std::string& reply) {
    const auto query = Requests::readOrderQuery(reply);
    PayQvHUD::hide(HUD);
    // Here the query itself failed, so the order's state is unknown: the user sees the message,
    // but no outcome goes to the host. An answered query that says unpaid does count as a failure.
    if (query.envelope.resCode != "0") {
        PayQvTools::showAlertViewMessage("发生了错误", query.envelope.resMsg);
        return;
    }
    if (query.paid)
        payQvSuccessAndCashMoney(query.cashmoney.value_or(""));
    else
        payQvErrorCommon(query.envelope.resMsg);
}

// ---- outcomes

void PaymentViewController::payQvFailed() {
    // The host is told, but the screen stays open, so the user can choose again and retry.
    PayQv::payQvDefaultService().paymentCallback(PayQvResult::failure(kFailed));
    showPayErrorAlert();
}

void PaymentViewController::payQvSuccessAndCashMoney(const std::string& cashMoney) {
    // Kept in a member because the result is needed again when the user closes the alert, long
    // after this call has returned.
    successResult = PayQvResult::success(kSucceeded, cashMoney);
    PayQv::payQvDefaultService().paymentCallback(successResult);
    if (payOrder && payOrder->isShowPayResultTips)
        showResultAlert(kSucceeded, kSuccessAlertTag);
    else
        dismissPayView(*successResult);
}

void PaymentViewController::payQvErrorCommon(const std::string& message) {
    errorResult = PayQvResult::failure(message);
    PayQv::payQvDefaultService().paymentCallback(errorResult);
    if (payOrder && payOrder->isShowPayResultTips)
        showResultAlert(message, kFailureAlertTag);
    else
        dismissPayView(*errorResult);
}

void PaymentViewController::clickedButtonAtIndex(ui::AlertView& alert, int) {
    // The tag tells which stored result the closed alert belongs to; an alert with another tag
    // leaves the flow open.
    if (alert.tag() == kSuccessAlertTag && successResult)
        dismissPayView(*successResult);
    else if (alert.tag() == kFailureAlertTag && errorResult)
        dismissPayView(*errorResult);
}

void PaymentViewController::dismissPayView(const PayQvResult& result) {
    // The dismissal keeps the screen alive until its animation ends, so waiting for the destructor
    // to cancel would let a late reply start a new step meanwhile.
    if (httpUtil) httpUtil->cancelAll();
    dismissWithResult(result);
}

void PaymentViewController::showProxyAlert(const std::string& reply) {
    showProxyAlertType(paymentAgent(Requests::readPayOrder(reply).proxyinfo), 0);
}

void PaymentViewController::showPayErrorAlert() { PayQvTools::showAlertViewMessage("", kFailed); }

// ---- replies

void PaymentViewController::connectionDidFinishLoadingWithResponseMessage(const std::string& reply,
                                                                        const PayQvConnection& connection) {
    // Read when the reply arrives, not when the request was sent; only the account handler uses
    // it.
    const std::string index = isUserInfo ? "2" : "1";
    switch (Requests::route(connection.url, currentRequestIndex)) {
    case Requests::Handler::AccountInfo: userInfoSuccessIndex(reply, index); break;
    case Requests::Handler::PayOrder: createPaySuccess(reply); break;
    case Requests::Handler::OrderQuery: queryOrderInfoSuccess(reply); break;
    case Requests::Handler::WapOrder: createWAPRechargeSuccess(reply); break;
    case Requests::Handler::Error: showError(""); break;
    case Requests::Handler::None: break;
    }
}

void PaymentViewController::connectionDidFinishLoadingWithErrorMessage(const std::string& message,
                                                                     const PayQvConnection&) {
    // Covers failed connections of every kind of request: the progress goes away and the user may
    // try again, with no outcome reported.
    showError(message);
}

}  // namespace payqv
