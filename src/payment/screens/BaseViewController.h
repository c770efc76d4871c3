#pragma once

#include "foundation/ValueFwd.h"
#include "payment/alert/PayQvAlertViewDelegate.h"
#include "payment/orders/PayQvResult.h"
#include "payment/service/PayQvScreen.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ProgressHUD;
class View;
}  // namespace ui

namespace payqv {

class PayQvAlertView;
class WapPaymentViewControllerDelegate;

// The base of the module's screens (payment, recharge, web payment): the bar's look, the back
// button that closes the whole flow as a user close, the agent and gift alerts, and hooks the
// screens fill in. It is the service's view of an open screen (PayQvScreen); what the base
// does not do is left empty for the payment and recharge screens.
class BaseViewController : public ui::ViewController, public PayQvAlertViewDelegate, public PayQvScreen {
public:
    // Channels chosen on the payment and recharge screens.
    static constexpr int32_t kTypeWeChat = 101;
    static constexpr int32_t kTypeAlipay = 102;
    static constexpr int32_t kTypeWap = 103;
    static constexpr int kPayButtonTag = 104;
    static constexpr int kSuccessAlertTag = 501;
    static constexpr int kFailureAlertTag = 502;

    BaseViewController();
    ~BaseViewController() override;
    std::string typeName() const override { return "BaseViewController"; }

    int32_t selectedTypeIndex = 0;
    bool isSelectedCheckbox = false;
    // The alert shown last by this screen (kept after it hides, until the next).
    std::shared_ptr<PayQvAlertView> alertView;
    // The WeChat application id in the pay centre's cipher form, sent as "appid".
    std::string wx_appid;
    // The pay centre's id of the current attempt.
    std::optional<std::string> payid;
    // The channel radios and the pay button of the payment and recharge screens.
    std::shared_ptr<ui::Button> weixin, payApp, payWap, payButton;
    // The progress shown over the flow while a request or page loads.
    std::shared_ptr<ui::ProgressHUD> HUD;

    // Background, bar picture, back button; subclasses call it first.
    void viewDidLoad() override;
    // Dismisses the flow, animated, then reports a user close with no result to the service.
    void closeVC() override;
    // The agent alert: type 0 payment wording, any other recharge wording.
    void showProxyAlertType(const fd::Value& proxyInfo, int type);
    void showGiftMoneyAlertGiftMoney(const std::string& orderMoney, const std::string& giftMoney);
    void showHUD(const std::string& details);
    // A tap on a channel radio (its tag) or on its row (tag + 100): toggles that channel alone.
    virtual void selectedType(ui::Button& sender);
    // The pay button is enabled while a channel is chosen.
    virtual void updatePaymentButtonState(int32_t index);
    // Clears every channel radio but the one tagged `index`.
    void deselectedButton(int32_t index);
    // Tells the service the flow ended with `result`.
    void paymentFinished(const PayQvResult& result);
    // Hides the progress and shows the error alert.
    void showError(const std::string& message);

    // ---- alert answers (each first hides the alert, animated)
    bool respondsTo(Operation) const override { return true; }
    void closePaymentView() override;
    void continuePaymentAndRecharge() override;
    void cancelPayQvAlertView() override;

    // ---- hooks for the screens
    void weixinSuccessCallback() override {}
    void weixinFailedCallback() override {}
    virtual void continueRechargeSignInfo() {}
    void queryOrderInfo() override {}
    void payQvFailed() override {}
    void setWx_appid(const std::string& id) override { wx_appid = id; }

    // The back button shown on the left (tests).
    ui::View* backButtonView() const { return backButton_.get(); }

    static constexpr const char* kProxyTitlePayment = "支付提示信息";
    static constexpr const char* kProxyMessagePayment = "您好，请您选择推广余额进行付款，或者联系以下代理商进行充值！";
    static constexpr const char* kProxyTitleRecharge = "充值提示信息";
    static constexpr const char* kProxyMessageRecharge = "对不起，您不能使用在线充值，请联系以下代理商完成充值！";
    static constexpr const char* kGiftTitle = "优惠赠送信息";
    // Accessibility label of the module's own back button.
    static constexpr const char* kBackLabel = "返回";

protected:
    // The view alerts and HUDs go over: the navigation controller's view, else this screen's.
    std::shared_ptr<ui::View> overlayHost();
    void presentAlert(const std::shared_ptr<PayQvAlertView>& alert);
    std::shared_ptr<PayQvAlertViewDelegate> selfAsAlertDelegate();
    // Dismisses the flow, animated, then reports `result` (not a user close).
    void dismissWithResult(const PayQvResult& result);
    // The outcome alert with one "好的" button; the screen (an alert delegate) hears the tap.
    void showResultAlert(const std::string& message, int tag);
    // Pushes the web payment page (payType 0 payment, 1 recharge) showing `html`.
    void pushWapPayment(int32_t payType, const std::string& html,
                        std::shared_ptr<WapPaymentViewControllerDelegate> delegate, const std::string& cookie,
                        const std::optional<ui::Font>& titleFont, const std::optional<ui::Color>& titleColor);
    // Hands the order to the Alipay app: status 9000 confirms the order, anything else fails.
    void payWithAlipayApp(const fd::Value& hand);

private:
    std::shared_ptr<ui::View> backButton_;
    bool closing_ = false;
};

}  // namespace payqv
