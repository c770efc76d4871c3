#pragma once

#include <string>

namespace payqv {

// What the service asks of its open payment or recharge screen beyond BaseViewController's
// closeVC and WeChat hooks. The payment and recharge screens implement it too.
class PayQvScreen {
public:
    virtual ~PayQvScreen() = default;
    // Confirm the order with the pay centre (Alipay reported success).
    virtual void queryOrderInfo() = 0;
    // The payment service reported a failure.
    virtual void payQvFailed() = 0;
    // The WeChat application id in the pay centre's cipher form ("appid" of the requests).
    virtual void setWx_appid(const std::string& appid) = 0;
};

}  // namespace payqv
