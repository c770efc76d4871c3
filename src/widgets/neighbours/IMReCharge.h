#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMReChargeDelegate {
public:
    virtual ~IMReChargeDelegate() = default;
    virtual void reChargeSuccessCallBack() {}
    virtual void reChargeFailCallBack() {}
};

// The least of the paid-promotion recharge object that the web page needs: with in-app
// payment switched off in the user state it only shows the alert; otherwise it records the
// order it would build and presents a stand-in recharge screen on its screen; tests close
// that screen with an outcome.
class IMReCharge {
public:
    struct Order {
        std::string productName;
        int rechargeType;
        std::string desc;
        float money;
        bool edit;
        std::optional<std::string> merchantId;
        bool wechat, alipay;  // the payment choices of the user state
    };
    static constexpr const char* kPaymentClosedText = "支付流程优化中，请到网页版进行相关购买与充值！";

    explicit IMReCharge(std::weak_ptr<ui::ViewController> screen) : screen_(std::move(screen)) {}
    static std::shared_ptr<IMReCharge> initWithViewController(std::weak_ptr<ui::ViewController> screen) {
        return std::make_shared<IMReCharge>(std::move(screen));
    }

    std::weak_ptr<IMReChargeDelegate> delegate;
    void imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid(const std::string& productName, int rechargeType,
                                                                   const std::string& desc, float money, bool edit,
                                                                   std::optional<std::string> merchantId);

    // ---- tests
    static std::vector<Order>& orders();
    // Closes the recharge screen: true paid, false failed, nullopt closed by the user.
    void closeRechargeScreen(std::optional<bool> paid);

private:
    std::weak_ptr<ui::ViewController> screen_;
    std::shared_ptr<ui::ViewController> rechargeScreen_;
};
