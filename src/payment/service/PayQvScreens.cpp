#include "payment/service/PayQvScreens.h"

#include "payment/orders/PayQvOrder.h"
#include "payment/orders/PayQvRechargeOrder.h"
#include "payment/service/PayQvScreen.h"

namespace payqv {

// Until the screens land the entries have nothing to present.
std::shared_ptr<PayQvScreen> makePaymentScreen(std::shared_ptr<PayQvOrder>) { return nullptr; }
std::shared_ptr<PayQvScreen> makeRechargeScreen(std::shared_ptr<PayQvRechargeOrder>) { return nullptr; }

}  // namespace payqv
