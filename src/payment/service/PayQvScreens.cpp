/*
 * Makes a payment or recharge screen and moves the order into it before returning, so the order is
 * in place when the view is built. The shared_ptr ownership is what lets the recharge screen call
 * shared_from_this.
 */
#include "payment/service/PayQvScreens.h"

#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/screens/payment/PaymentViewController.h"
#include "payment/screens/recharge/RechargeViewController.h"

namespace payqv {

std::shared_ptr<BaseViewController> makePaymentScreen(std::shared_ptr<PayQvOrder> order) {
    auto screen = std::make_shared<PaymentViewController>();
    screen->setPayOrder(std::move(order));
    return screen;
}

std::shared_ptr<BaseViewController> makeRechargeScreen(std::shared_ptr<PayQvRechargeOrder> order) {
    auto screen = std::make_shared<RechargeViewController>();
    screen->setPayOrder(std::move(order));
    return screen;
}

}  // namespace payqv
