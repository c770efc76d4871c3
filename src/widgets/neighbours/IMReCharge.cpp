/*
 * Hands web page purchases and recharges to the payment service, and turns the service's closing
 * report into a success or failure call on a weakly held delegate. Instances come from
 * initWithViewController, because setUp stores the service pointer that paying and recharging use.
 * Both stop first at checkPayFlag, then fill an order from the user state in IMMemMgr, show it to
 * an observer if one is set, and pass it on with the presenting screen. The outcome reaches the
 * delegate later through payQvViewDidDisappear; the completion blocks only log it.
 */
#include "widgets/neighbours/IMReCharge.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/screens/BaseViewController.h"
#include "payment/service/PayQv.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/neighbours/IMPayModel.h"
#include "widgets/share/IMShareKitKeys.h"

#include <charconv>

namespace {

// Title, icon and highlighted look are all set here; no action is attached to the button.
std::shared_ptr<ui::Button> moduleBackButton()
{
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame({0, 0, 50, 30});
    button->setTitle(fd::Bundle::main().localizedString("Back", "Back"));
    button->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#ff7700", 1));
    button->setTitleColor(ColorAdditions::colorWithStringColorAlpha("#ffaa60", 0.2f), ui::StateHighlighted);
    button->titleLabel().setFont(ui::Font::systemFont(16));
    button->setImage(ui::Image::named("navigationbar_back_icon"));
    button->setImage(ui::Image::named("navigationbar_back_icon_hl"), ui::StateHighlighted);
    button->setImageEdgeInsets({0, -15, 0, 0});
    button->setTitleEdgeInsets({3, 0, 0, 0});
    return button;
}

}  // namespace

// Returns the static itself, so an observer is installed by assigning to the result. It is shared
// by all instances and starts empty, which is why recharge tests it before calling.
std::function<void(const IMReCharge::Order&)>& IMReCharge::orderObserver()
{
    static std::function<void(const Order&)> observer;
    return observer;
}

std::function<void(const IMReCharge::Payment&)>& IMReCharge::paymentObserver()
{
    static std::function<void(const Payment&)> observer;
    return observer;
}

IMReCharge::IMReCharge(std::weak_ptr<ui::ViewController> screen) : viewController_(std::move(screen)) {}

IMReCharge::~IMReCharge() = default;

// Two steps, because weak_from_this gives an empty pointer until a shared_ptr owns the object.
// Calling setUp from the constructor would register no delegate and leave the kick-out handler
// without a target.
std::shared_ptr<IMReCharge> IMReCharge::initWithViewController(std::weak_ptr<ui::ViewController> screen)
{
    auto recharge = std::make_shared<IMReCharge>(std::move(screen));
    recharge->setUp();
    return recharge;
}

void IMReCharge::setUp()
{
    payQv_ = &payqv::PayQv::payQvDefaultServiceWithWXAppId(IMShareKitKeys::settings().weChatAppId);
    payQv_->setDelegate(weak_from_this());
    payQv_->initAliAppURLScheme(std::string(kAliScheme));
    payQv_->setNavigationBarBgImage(ui::Image::filled({1, 1}, 1, ColorAdditions::colorWithStringColorAlpha("#f8f9fa", 1)));
    payQv_->setNavigationBarBackButton(moduleBackButton());
    // The handler holds a weak pointer because this object owns the token: a strong one would make
    // the two keep each other alive.
    std::weak_ptr<IMReCharge> weak = weak_from_this();
    kickout_ = fd::NotificationCenter::defaultCenter().observe("im_dialog_close", nullptr, [weak](const auto&) {
        if (auto self = weak.lock())
            self->notifyUserKickout();
    });
}

bool IMReCharge::checkPayFlag()
{
    if (!IMMemMgr::sharedInstance().bCloseQvPay)
        return false;
    IMUIUtility::showOkAlertViewTitleMesageCallback("确认", "", kPaymentClosedText, nullptr);
    return true;
}

void IMReCharge::notifyUserKickout()
{
    // The pointer is null until setUp has run.
    if (payQv_)
        payQv_->closePaymentViewController();
}

void IMReCharge::imTesselPayWithDataWithDescWithBackUrl(const std::string& productName,
                                                        std::shared_ptr<IMPayModel> data, const std::string& desc,
                                                        const std::string& backUrl)
{
    if (checkPayFlag())
        return;
    auto& user = IMMemMgr::sharedInstance();
    auto order = std::make_shared<payqv::PayQvOrder>();
    order->buyAccountId = std::to_string(user.uid_64());
    order->payfrom = "10";
    order->productName = productName;
    order->productDesc = desc;
    order->notifyUrl = backUrl;
    order->titleFont = ui::Font::systemFont(17);
    order->titleColor = ColorAdditions::colorWithStringColorAlpha("#1b1b1b", 1);
    order->cookie = user.userPPU;
    order->isShowWXPay = user.bOpenWechat;
    order->isShowAliPay = user.bOpenAlipay;
    // The order's own fields come from the page; account, cookie and payment choices come from the
    // user state. Without data these fields keep their defaults and the order still goes on.
    if (data) {
        order->sign = data->sign;
        order->merId = data->merid;
        order->orderId = data->orderid;
        order->orderMoney = data->ordermoney;
        order->starttime = data->starttime;
        order->endtime = data->endtime;
    } else {
        FD_LOG("支付信息不完整");
    }
    // The observer shares the order's pointer, so it sees the very object the module is about to
    // receive.
    if (auto& observer = paymentObserver())
        observer({productName, data, desc, backUrl, order});
    payQv_->payQv(order, viewController_.lock(), [](const payqv::PayQvResult& result) {
        FD_LOG("%s", result.code == 0 ? "支付成功" : "支付失败");
    });
}

// to_chars without a precision gives the fewest digits that read back as the same float, and the
// fixed format rules out an exponent: 12.5f gives "12.5" and 30.0f gives "30". Even the longest
// finite float fits in 64 characters, so "0" is just a fallback.
std::string IMReCharge::amountText(float money)
{
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, money, std::chars_format::fixed);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

// Common end of the four public recharge calls, which differ in the preset amount, whether it can
// be edited, and the merchant. The module gets the amount from orderMoney; money itself goes only
// to the observer.
void IMReCharge::recharge(const std::string& productName, int rechargeType, const std::string& desc, float money,
                          std::optional<std::string> orderMoney, bool edit, std::optional<std::string> merchantId)
{
    if (checkPayFlag())
        return;
    auto& user = IMMemMgr::sharedInstance();
    auto order = std::make_shared<payqv::PayQvRechargeOrder>();
    order->buyAccountId = std::to_string(user.uid_64());
    order->payfrom = "10";
    order->productDesc = desc;
    // Copied, because the observer's record below takes merchantId by move.
    order->merId = merchantId;
    order->productName = productName;
    order->rechargeType = rechargeType;
    order->orderMoney = std::move(orderMoney);
    order->isMoneyEditable = edit;
    order->isShowWapPay = false;
    order->isShowPayResultTips = true;
    order->isShowWXPay = user.bOpenWechat;
    order->isShowAliPay = user.bOpenAlipay;
    order->titleFont = ui::Font::systemFont(17);
    order->titleColor = ColorAdditions::colorWithStringColorAlpha("#1b1b1b", 1);
    order->cookie = user.userPPU;
    if (auto& observer = orderObserver())
        observer({productName, rechargeType, desc, money, edit, std::move(merchantId), user.bOpenWechat, user.bOpenAlipay,
                  order});
    payQv_->payQvRecharge(order, viewController_.lock(), [](const payqv::PayQvResult& result) {
        FD_LOG("%s", result.code == 0 ? "充值成功" : "充值失败");
    });
}

void IMReCharge::imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid(const std::string& productName,
                                                                          int rechargeType, const std::string& desc,
                                                                          float money, bool edit,
                                                                          std::optional<std::string> merchantId)
{
    // Zero or less means no preset: 0 gives nullopt, while 12.5 gives "12.5".
    recharge(productName, rechargeType, desc, money, money > 0 ? std::optional(amountText(money)) : std::nullopt, edit,
             std::move(merchantId));
}

void IMReCharge::imTesselReChargeWithTypeWithDescWithMoney(const std::string& productName, int rechargeType,
                                                           const std::string& desc, float money)
{
    // No test for zero here, unlike the call above: 0 is preset as "0".
    recharge(productName, rechargeType, desc, money, amountText(money), true, std::nullopt);
}

void IMReCharge::imTesselReChargeWithTypeWithDesc(const std::string& productName, int rechargeType,
                                                  const std::string& desc)
{
    recharge(productName, rechargeType, desc, 0, std::nullopt, true, std::nullopt);
}

void IMReCharge::imTesselReChargeWithMoneyWithMeridWithDesc(const std::string& productName, float money,
                                                            const std::string& merchantId, const std::string& desc)
{
    recharge(productName, 12, desc, money, amountText(money), false, merchantId);
}

// Sole path from the module to the delegate. A close by the user is reported as neither success
// nor failure, even if a result comes with it.
void IMReCharge::payQvViewDidDisappear(const std::optional<payqv::PayQvResult>& result, bool isUserClosed)
{
    FD_LOG("payQvViewDidDisappear: %s, %s", result ? (result->code == 0 ? "success" : "failure") : "none",
           isUserClosed ? "user closed" : "finished");
    if (isUserClosed)
        return;
    auto receiver = delegate.lock();
    if (!receiver)
        return;
    // A missing result counts as a failure, as does a code other than 0.
    if (result && result->code == 0)
        receiver->reChargeSuccessCallBack();
    else
        receiver->reChargeFailCallBack();
}

// Plays the end of a flow in the module's order: result callback, dismissal, then finishedPayment
// with isUserClosed false. With nullopt the module's own close call does it all. Needs setUp to
// have run.
void IMReCharge::closeRechargeScreen(std::optional<bool> paid)
{
    auto& service = *payQv_;
    if (!paid) {
        service.closePaymentViewController();
        return;
    }
    // Type 0 is a payment; other types are treated as a recharge. This picks both the result text
    // and which of the two screens to close.
    const bool payment = service.paymentType() == 0;
    const payqv::PayQvResult result = *paid ? payqv::PayQvResult::success(payment ? "支付成功" : "充值成功", "")
                                            : payqv::PayQvResult::failure(payment ? "支付失败" : "充值失败");
    service.paymentCallback(result);
    auto screen = payment ? service.payment() : service.recharge();
    std::shared_ptr<ui::ViewController> shown = screen;
    // Inside a navigation controller, that controller is the one to dismiss, not the screen it
    // holds.
    if (screen && screen->navigationController())
        shown = screen->navigationController()->shared_from_this();
    // With nothing presented there is no dismissal to wait for, so the flow is finished at once.
    if (!shown || !shown->presentingViewController()) {
        service.finishedPayment(result, false);
        return;
    }
    // The result is captured by value because the block can run after this call has returned.
    shown->dismissViewController(true, [result] { payqv::PayQv::payQvDefaultService().finishedPayment(result, false); });
}
