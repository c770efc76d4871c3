#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPayModel;

class IMReChargeDelegate {
public:
    virtual ~IMReChargeDelegate() = default;
    virtual void reChargeSuccessCallBack() {}
    virtual void reChargeFailCallBack() {}
};

// The least of the paid-promotion recharge object that the web page needs: with in-app
// payment switched off in the user state it only shows the alert; otherwise it records the
// order it would build and presents a stand-in recharge screen on its screen; tests close
// that screen with an outcome. A web page's order (imTesselPay...) is recorded and handed to
// the same stand-in screen.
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

    struct Payment {
        std::string productName;
        std::shared_ptr<IMPayModel> order;
        std::string desc, backUrl;
    };

    std::weak_ptr<IMReChargeDelegate> delegate;
    void setDelegate(std::weak_ptr<IMReChargeDelegate> d) { delegate = std::move(d); }
    void imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid(const std::string& productName, int rechargeType,
                                                                   const std::string& desc, float money, bool edit,
                                                                   std::optional<std::string> merchantId);

    // The recharge with an amount the user may edit.
    void imTesselReChargeWithTypeWithDesc(const std::string& productName, int rechargeType, const std::string& desc) {
        imTesselReChargeWithTypeWithDescWithMoneyWithEditWithMerid(productName, rechargeType, desc, 0, true, std::nullopt);
    }

    // Pays a web page's order (product name, order, product description, notify address).
    void imTesselPayWithDataWithDescWithBackUrl(const std::string& productName, std::shared_ptr<IMPayModel> order,
                                                const std::string& desc, const std::string& backUrl);

    // ---- tests
    static std::vector<Order>& orders();
    static std::vector<Payment>& payments();
    // Closes the recharge screen: true paid, false failed, nullopt closed by the user.
    void closeRechargeScreen(std::optional<bool> paid);

private:
    void presentRechargeScreen();
    std::weak_ptr<ui::ViewController> screen_;
    std::shared_ptr<ui::ViewController> rechargeScreen_;
};
