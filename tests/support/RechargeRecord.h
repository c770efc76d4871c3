#pragma once

#include "widgets/neighbours/IMReCharge.h"

#include <vector>

// The tests' own record of the orders the recharge host hands to the payment module: the first
// use in a program starts the record; a test clears it in its set-up.
namespace recharge_record {

inline void listen();

inline std::vector<IMReCharge::Order>& orders()
{
    static std::vector<IMReCharge::Order> all;
    listen();
    return all;
}

inline std::vector<IMReCharge::Payment>& payments()
{
    static std::vector<IMReCharge::Payment> all;
    listen();
    return all;
}

inline void listen()
{
    if (!IMReCharge::orderObserver())
        IMReCharge::orderObserver() = [](const IMReCharge::Order& order) { orders().push_back(order); };
    if (!IMReCharge::paymentObserver())
        IMReCharge::paymentObserver() = [](const IMReCharge::Payment& payment) { payments().push_back(payment); };
}

}  // namespace recharge_record
