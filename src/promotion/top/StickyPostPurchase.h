#pragma once

#include "foundation/ValueFwd.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class IMReCharge;
class IMReChargeDelegate;
namespace ui { class ViewController; }

// The sums of the buying views, in hundredths of a yuan.
namespace StickyPostPurchase {
// A price in yuan times 100 in single precision, to nearest (halves away from zero).
int32_t priceCents(float yuan);
// The balance reply (a number or decimal text) times 100 in double precision, to nearest.
int32_t balanceCents(const fd::Value& yuan);
// What is still to pay: cost less coupons and balance.
int64_t need(int64_t costCents, int64_t couponCents, int32_t balanceCents);
// The coupon text: count and the smaller of the coupons and the price, in yuan; "" for none.
std::string couponText(size_t count, double couponCents, double priceCents);
// A number as the tip shows it, in the recharge amount's shortest form: 12.5 as "12.5", 30 as "30".
std::string shortNumber(float value);
// The string table's format with "%@" or "%d" filled in.
std::string fillFormat(const std::string& key, const std::string& value);
// Hides the loading view and recharges what is still to pay (hundredths) over `host`, named
// `name` as product and description; `delegate` hears the outcome.
std::shared_ptr<IMReCharge> recharge(const std::weak_ptr<ui::ViewController>& host,
                                     const std::shared_ptr<IMReChargeDelegate>& delegate, const std::string& name,
                                     int64_t needCents);
}  // namespace StickyPostPurchase
