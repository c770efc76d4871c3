#include "payment/service/PayQvScreens.h"

#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/screens/BaseViewController.h"

namespace payqv {

// Until the screens land the entries have nothing to present.
std::shared_ptr<BaseViewController> makePaymentScreen(std::shared_ptr<PayQvOrder>) { return nullptr; }
std::shared_ptr<BaseViewController> makeRechargeScreen(std::shared_ptr<PayQvRechargeOrder>) { return nullptr; }

}  // namespace payqv
