#pragma once

#include <memory>

namespace payqv {

class BaseViewController;
struct PayQvOrder;
struct PayQvRechargeOrder;

// New payment and recharge screens holding their order (the service's entries make them).
std::shared_ptr<BaseViewController> makePaymentScreen(std::shared_ptr<PayQvOrder> order);
std::shared_ptr<BaseViewController> makeRechargeScreen(std::shared_ptr<PayQvRechargeOrder> order);

}  // namespace payqv
