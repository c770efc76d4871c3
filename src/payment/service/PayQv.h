#pragma once

#include "payment/orders/PayQvResult.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class Image;
class ViewController;
}  // namespace ui

namespace payqv {

class BaseViewController;
class PayQvDelegate;
struct PayQvOrder;
struct PayQvRechargeOrder;

// The module's single entry: the host registers WeChat and the Alipay scheme, hands it a
// payment or a recharge with the screen to present over, and hands it every URL the app is
// opened with so the payment services' returns reach the open screen. Main thread only.
class PayQv {
public:
    using Callback = std::function<void(const PayQvResult&)>;

    static constexpr const char* kAliSchemeKey = "PayQvSDKAliAppURLScheme";
    static constexpr const char* kWeChatDescription = "payQvSDK";
    static constexpr const char* kNoHostText = "无法调用Qv支付界面，请传入UIViewController实例。";

    static PayQv& payQvDefaultService();
    // Makes `appId` current, registering it with the WeChat kit when it changed.
    static PayQv& payQvDefaultServiceWithWXAppId(const std::optional<std::string>& appId);
    void initWeiXinAppID(const std::optional<std::string>& appId);
    // Stores the Alipay return scheme in the user defaults.
    void initAliAppURLScheme(const std::optional<std::string>& scheme);
    const std::string& weiXinAppId() const { return wxAppId_; }

    // Entries: present the screen over `host` (nothing but a log line without one).
    void payQv(std::shared_ptr<PayQvOrder> order, std::shared_ptr<ui::ViewController> host, Callback callback);
    void payQvRecharge(std::shared_ptr<PayQvRechargeOrder> order, std::shared_ptr<ui::ViewController> host,
                       Callback callback);

    // A URL another app opened the application with. True when a payment service took it.
    bool payQvhandleOpenURL(const std::string& url);

    // ---- from the screens
    void paymentCallback(const std::optional<PayQvResult>& result);
    void finishedPayment(const std::optional<PayQvResult>& result, bool isUserClosed);

    void registerCallback(Callback callback);
    // The host closes whatever is open (the user was kicked out).
    void closePaymentViewController();

    void setNavigationBarBgImage(std::shared_ptr<ui::Image> image) { navigationBarBgImage_ = std::move(image); }
    std::shared_ptr<ui::Image> navigationBarBgImage() const { return navigationBarBgImage_; }
    void setNavigationBarBackButton(std::shared_ptr<ui::Button> button) { navigationBarBackButton_ = std::move(button); }
    std::shared_ptr<ui::Button> navigationBarBackButton() const { return navigationBarBackButton_; }
    void setDelegate(std::weak_ptr<PayQvDelegate> delegate) { delegate_ = std::move(delegate); }
    std::weak_ptr<PayQvDelegate> delegate() const { return delegate_; }

    // 0 after a payment entry, 1 after a recharge entry.
    int32_t paymentType() const { return paymentType_; }
    std::shared_ptr<BaseViewController> payment() const { return payment_; }
    std::shared_ptr<BaseViewController> recharge() const { return recharge_; }

    // ---- tests: forget every screen, callback, delegate, screen maker and the current id.
    void reset();
    // Screens the entries make instead of the module's own (tests of the routing).
    using PaymentMaker = std::function<std::shared_ptr<BaseViewController>(std::shared_ptr<PayQvOrder>)>;
    using RechargeMaker = std::function<std::shared_ptr<BaseViewController>(std::shared_ptr<PayQvRechargeOrder>)>;
    void setScreenMakersForTesting(PaymentMaker payment, RechargeMaker recharge);

private:
    PayQv() = default;
    struct WeChatReceiver;
    std::shared_ptr<BaseViewController> chosenScreen() const;
    void weixinSuccess();
    void weixinFailed();
    void doActionCallback(const std::optional<std::string>& resultStatus);
    void doCallback(const std::optional<PayQvResult>& result);
    void present(std::shared_ptr<BaseViewController> screen, std::shared_ptr<ui::ViewController> host);

    std::string wxAppId_;
    Callback gloalBlock_;
    Callback gloalLaunchBlock_;
    std::shared_ptr<BaseViewController> payment_;
    std::shared_ptr<BaseViewController> recharge_;
    int32_t paymentType_ = 0;
    std::shared_ptr<ui::Image> navigationBarBgImage_;
    std::shared_ptr<ui::Button> navigationBarBackButton_;
    std::weak_ptr<PayQvDelegate> delegate_;
    std::shared_ptr<WeChatReceiver> weChatReceiver_;
    PaymentMaker paymentMaker_;
    RechargeMaker rechargeMaker_;
};

}  // namespace payqv
