/*
 * Connects the host app, the open payment or recharge screen and the WeChat and Alipay kits
 * through one shared service object. An entry stores the host's callback and the payment type,
 * makes the screen and presents it. When a payment app returns by URL, the matching kit reads it
 * and the result goes to the chosen screen, or to the registered launch callback if no screen is
 * held. The screen answers through paymentCallback, and finishedPayment tells the delegate and
 * releases the screens.
 */
#include "payment/service/PayQv.h"

#include "foundation/Log.h"
#include "foundation/Url.h"
#include "foundation/UserDefaults.h"
#include "payment/net/PayQvDes3Util.h"
#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/service/PayQvDelegate.h"
#include "payment/service/PayQvScreen.h"
#include "payment/service/PayQvScreens.h"
#include "payment/screens/BaseViewController.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"

#include <cstdlib>

namespace payqv {

// The WeChat kit's response receiver.
struct PayQv::WeChatReceiver : fd::WeChatKitDelegate {
    // A plain pointer is enough: the service owns this receiver and is itself never destroyed.
    PayQv* service = nullptr;
    void onResp(const fd::WeChatResponse& response) override
    {
        if (response.kind != fd::WeChatResponse::Kind::Pay)
            return;
        // Every code but 0 counts as a failure, a cancel by the user included.
        if (response.errCode == 0)
            service->weixinSuccess();
        else
            service->weixinFailed();
    }
};

// The instance is made on the first call and never freed, so handlers may capture `this`. The
// receiver is linked up before the caller can see the service.
PayQv& PayQv::payQvDefaultService()
{
    static PayQv* instance = [] {
        auto* service = new PayQv();
        service->weChatReceiver_ = std::make_shared<WeChatReceiver>();
        service->weChatReceiver_->service = service;
        return service;
    }();
    return *instance;
}

PayQv& PayQv::payQvDefaultServiceWithWXAppId(const std::optional<std::string>& appId)
{
    PayQv& service = payQvDefaultService();
    service.initWeiXinAppID(appId);
    return service;
}

// An absent id counts as empty text. That equals the starting value, so on a fresh service nullopt
// returns without registering anything.
void PayQv::initWeiXinAppID(const std::optional<std::string>& appId)
{
    const std::string id = appId.value_or("");
    if (id == wxAppId_)
        return;
    wxAppId_ = id;
    fd::WeChatKit::shared().registerApp(id, kWeChatDescription);
}

void PayQv::initAliAppURLScheme(const std::optional<std::string>& scheme)
{
    auto& defaults = fd::UserDefaults::standard();
    defaults.setString(kAliSchemeKey, scheme.value_or(""));
    defaults.synchronize();
}

void PayQv::present(std::shared_ptr<BaseViewController> screen, std::shared_ptr<ui::ViewController> host)
{
    // The id is enciphered for each presentation and set before the screen appears. A later change
    // of id does not reach a screen that is already open.
    if (screen)
        screen->setWx_appid(PayQvDes3Util::encrypt(wxAppId_));
    if (!host || !screen) {
        FD_LOG("%s", kNoHostText);
        return;
    }
    auto navigation = std::make_shared<ui::NavigationController>(screen);
    // The delegate is looked up when the presentation completes, since the host may have released
    // it by then.
    host->presentViewController(navigation, true, [this] {
        if (auto receiver = delegate_.lock())
            receiver->payQvViewDidAppear();
    });
}

// Replaces the callback and payment screen of an earlier call. paymentType_ must change together
// with the screen, because chosenScreen decides by it.
void PayQv::payQv(std::shared_ptr<PayQvOrder> order, std::shared_ptr<ui::ViewController> host, Callback callback)
{
    gloalBlock_ = std::move(callback);
    paymentType_ = 0;
    payment_ = paymentMaker_ ? paymentMaker_(std::move(order)) : makePaymentScreen(std::move(order));
    present(payment_, std::move(host));
}

void PayQv::payQvRecharge(std::shared_ptr<PayQvRechargeOrder> order, std::shared_ptr<ui::ViewController> host,
                          Callback callback)
{
    gloalBlock_ = std::move(callback);
    paymentType_ = 1;
    recharge_ = rechargeMaker_ ? rechargeMaker_(std::move(order)) : makeRechargeScreen(std::move(order));
    present(recharge_, std::move(host));
}

// Routes by the URL's host part: "safepay" is an Alipay payment result, "platformapi" an Alipay
// authorisation result, and the rest, including a URL that does not parse, is offered to the
// WeChat kit.
bool PayQv::payQvhandleOpenURL(const std::string& url)
{
    const auto parsed = fd::Url::parse(url);
    const std::string host = parsed && parsed->host() ? *parsed->host() : std::string();
    if (host == "safepay") {
        return fd::AlipayKit::shared().processOrderWithPaymentResult(url, [this](const fd::AlipayKit::Result& result) {
            // A result without a status is passed on as nullopt, which doActionCallback counts as
            // a failure.
            auto it = result.find("resultStatus");
            doActionCallback(it != result.end() ? std::optional<std::string>(it->second) : std::nullopt);
        });
    }
    if (host == "platformapi")
        return fd::AlipayKit::shared().processAuthResult(url, [](const fd::AlipayKit::Result&) {});
    return fd::WeChatKit::shared().handleOpenURL(url, weChatReceiver_);
}

// If both screens are held, the entry used last wins. The result can be null although the other
// screen exists, so callers check it.
std::shared_ptr<BaseViewController> PayQv::chosenScreen() const
{
    if (!payment_ && !recharge_)
        return nullptr;
    return paymentType_ == 1 ? recharge_ : payment_;
}

void PayQv::weixinSuccess()
{
    if (payment_ || recharge_) {
        // The local copy keeps the screen alive during the call, even if finishedPayment releases
        // the member meanwhile.
        if (auto screen = chosenScreen())
            screen->weixinSuccessCallback();
        return;
    }
    doCallback(PayQvResult::success("支付成功"));
}

void PayQv::weixinFailed()
{
    if (payment_ || recharge_) {
        if (auto screen = chosenScreen())
            screen->weixinFailedCallback();
        return;
    }
    doCallback(PayQvResult::failure("支付失败"));
}

// Alipay reports a completed payment as 9000. The whole text must be that number: "9000" succeeds,
// while "6001", "9000x", an empty text and nullopt fail.
void PayQv::doActionCallback(const std::optional<std::string>& resultStatus)
{
    bool success = false;
    if (resultStatus && !resultStatus->empty()) {
        char* end = nullptr;
        const long value = std::strtol(resultStatus->c_str(), &end, 10);
        success = end && *end == '\0' && value == 9000;
    }
    if (payment_ || recharge_) {
        if (auto screen = chosenScreen()) {
            // Success is not final here: the screen first asks the pay centre to confirm the
            // order.
            if (success)
                screen->queryOrderInfo();
            else
                screen->payQvFailed();
        }
        return;
    }
    doCallback(success ? PayQvResult::success("支付成功") : PayQvResult::failure("支付失败"));
}

// Serves the callback given to the entry, which stays set until the next entry replaces it.
void PayQv::paymentCallback(const std::optional<PayQvResult>& result)
{
    if (result && gloalBlock_)
        gloalBlock_(*result);
}

// Serves the callback from registerCallback, for results that arrive while no screen is held.
void PayQv::doCallback(const std::optional<PayQvResult>& result)
{
    if (result && gloalLaunchBlock_)
        gloalLaunchBlock_(*result);
}

void PayQv::registerCallback(Callback callback) { gloalLaunchBlock_ = std::move(callback); }

// The delegate hears first, while payment() and recharge() still return the screens.
void PayQv::finishedPayment(const std::optional<PayQvResult>& result, bool isUserClosed)
{
    if (auto receiver = delegate_.lock())
        receiver->payQvViewDidDisappear(result, isUserClosed);
    payment_.reset();
    recharge_.reset();
}

void PayQv::closePaymentViewController()
{
    // The copy keeps the screen valid throughout closeVC, whatever happens to the member in the
    // meantime.
    if (auto screen = payment_) {
        screen->closeVC();
        payment_.reset();
    }
    if (auto screen = recharge_) {
        screen->closeVC();
        recharge_.reset();
    }
}

// weChatReceiver_ stays, because payQvDefaultService creates it only once. Clearing the id makes
// the next initWeiXinAppID register even the same id again.
void PayQv::reset()
{
    wxAppId_.clear();
    gloalBlock_ = nullptr;
    gloalLaunchBlock_ = nullptr;
    payment_.reset();
    recharge_.reset();
    paymentType_ = 0;
    navigationBarBgImage_.reset();
    navigationBarBackButton_.reset();
    delegate_.reset();
    paymentMaker_ = nullptr;
    rechargeMaker_ = nullptr;
}

// An empty maker leaves its entry with the module's own screen.
void PayQv::setScreenMakersForTesting(PaymentMaker payment, RechargeMaker recharge)
{
    paymentMaker_ = std::move(payment);
    rechargeMaker_ = std::move(recharge);
}

}  // namespace payqv
