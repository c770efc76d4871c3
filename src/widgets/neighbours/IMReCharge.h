#pragma once

#include "payment/service/PayQvDelegate.h"
#include "ui/ViewController.h"

#include "foundation/ObserverToken.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPayModel;

namespace payqv {
class PayQv;
struct PayQvOrder;
struct PayQvRechargeOrder;
}  // namespace payqv

class IMReChargeDelegate {
public:
    virtual ~IMReChargeDelegate() = default;
    virtual void reChargeSuccessCallBack() {}
    virtual void reChargeFailCallBack() {}
};

// The payment module's host: it registers the app's WeChat id and the Alipay return scheme with
// the module, dresses the module's bar, hands it payments (web pages' orders) and recharges over
// its screen, and tells its delegate how they ended. With in-app payment switched off in the user
// state it only shows the alert. A kick-out ("im_dialog_close") closes the module's open screen.
class IMReCharge : public payqv::PayQvDelegate, public std::enable_shared_from_this<IMReCharge> {
public:
    struct Order {
        std::string productName;
        int rechargeType;
        std::string desc;
        float money;
        bool edit;
        std::optional<std::string> merchantId;
        bool wechat, alipay;  // the payment choices of the user state
        std::shared_ptr<payqv::PayQvRechargeOrder> order;  // as handed to the module
    };
    struct Payment {
        std::string productName;
        std::shared_ptr<IMPayModel> order;
        std::string desc, backUrl;
        std::shared_ptr<payqv::PayQvOrder> payOrder;  // as handed to the module
    };
    static constexpr const char* kPaymentClosedText = "支付流程优化中，请到网页版进行相关购买与充值！";
    static constexpr const char* kAliScheme = "TessJobPayQvSDK";

    // An amount in its shortest decimal form ("30", "12.5", "12345.67"; never an exponent).
    static std::string amountText(float money);

    explicit IMReCharge(std::weak_ptr<ui::ViewController> screen);
    ~IMReCharge() override;
    static std::shared_ptr<IMReCharge> initWithViewController(std::weak_ptr<ui::ViewController> screen);

    std::weak_ptr<IMReChargeDelegate> delegate;
    void setDelegate(std::weak_ptr<IMReChargeDelegate> d) { delegate = std::move(d); }
    std::weak_ptr<ui::ViewController> viewController() const { return viewController_; }
    payqv::PayQv& payQv() const { return *payQv_; }

    // True (after the alert) when in-app payment is switched off.
    bool checkPayFlag();

    // Pays a web page's order (product name, order, product description, notify address).
    void imTesselPayWithDataWithDescWithBackUrl(const std::string& productName, std::shared_ptr<IMPayModel> order,
                                                const std::string& desc, const std::string& backUrl);

    // Recharges: the amount preset only when above 0, the merchant only when given.
    void imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid(const std::string& productName, int rechargeType,
                                                                   const std::string& desc, float money, bool edit,
                                                                   std::optional<std::string> merchantId);
    // The amount always preset, editable.
    void imTesselReChargeWithTypeWithDescWithMoney(const std::string& productName, int rechargeType,
                                                   const std::string& desc, float money);
    // No amount, editable.
    void imTesselReChargeWithTypeWithDesc(const std::string& productName, int rechargeType, const std::string& desc);
    // A shortfall top-up (type 12) of a fixed amount for a merchant.
    void imTesselReChargeWithMoneyWithMeridWithDesc(const std::string& productName, float money,
                                                    const std::string& merchantId, const std::string& desc);

    void notifyUserKickout();

    // ---- PayQvDelegate
    void payQvViewDidAppear() override {}
    void payQvViewDidDisappear(const std::optional<payqv::PayQvResult>& result, bool isUserClosed) override;

    // Each order as it goes to the module. Nothing here keeps it: the module holds it while
    // its screen is open and lets it go when the flow ends.
    static std::function<void(const Order&)>& orderObserver();
    static std::function<void(const Payment&)>& paymentObserver();

    // ---- tests
    // Ends the module's open screen: true paid, false failed (reported and closed as the
    // screen does after an outcome), nullopt closed by the user.
    void closeRechargeScreen(std::optional<bool> paid);

private:
    void setUp();
    void recharge(const std::string& productName, int rechargeType, const std::string& desc, float money,
                  std::optional<std::string> orderMoney, bool edit, std::optional<std::string> merchantId);

    std::weak_ptr<ui::ViewController> viewController_;
    payqv::PayQv* payQv_ = nullptr;
    fd::ObserverToken kickout_;
};
