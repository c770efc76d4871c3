#pragma once

#include <memory>

namespace payqv {

class PayQvScreen;
struct PayQvOrder;
struct PayQvRechargeOrder;

// New payment and recharge screens holding their order (the service's entries make them).
// Each result is a ui::ViewController as well.
std::shared_ptr<PayQvScreen> makePaymentScreen(std::shared_ptr<PayQvOrder> order);
std::shared_ptr<PayQvScreen> makeRechargeScreen(std::shared_ptr<PayQvRechargeOrder> order);

}  // namespace payqv
