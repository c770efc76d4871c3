/*
 * Maps a top-up's numeric recharge type to the transType text its requests carry.
 */
#include "payment/orders/PayQvRechargeOrder.h"

namespace payqv {

std::string PayQvRechargeOrder::transType() const
{
    switch (rechargeType) {
    case 10: return "0";
    case 11: return "1";
    case 12: return "2";
    default: return "";
    }
}

}  // namespace payqv
