#pragma once

#include <string>

namespace payqv {

// What the service asks of its open payment or recharge screen (BaseViewController is one).
class PayQvScreen {
public:
    virtual ~PayQvScreen() = default;
    // WeChat reported the payment made / failed.
    virtual void weixinSuccessCallback() = 0;
    virtual void weixinFailedCallback() = 0;
    // Confirm the order with the pay centre (Alipay reported success).
    virtual void queryOrderInfo() = 0;
    // The payment service reported a failure.
    virtual void payQvFailed() = 0;
    // Dismiss; once gone, report PayQv::finishedPayment(nullopt, true).
    virtual void closeVC() = 0;
    // The WeChat application id in the pay centre's cipher form ("appid" of the requests).
    virtual void setWx_appid(const std::string& appid) = 0;
};

}  // namespace payqv
