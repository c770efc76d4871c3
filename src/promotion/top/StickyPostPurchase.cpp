/*
 * Converts yuan amounts to whole hundredths, works out what is left to pay, and fills the
 * localized texts and the recharge request around those sums. No state is kept between calls. The
 * results of priceCents and balanceCents are in the unit that need and recharge take, and recharge
 * goes back to yuan at its last step.
 */
#include "promotion/top/StickyPostPurchase.h"

#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "widgets/IMUIUtility.h"
#include "widgets/neighbours/IMReCharge.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace StickyPostPurchase {

int32_t priceCents(float yuan) {
    const float cents = yuan * 100.0f;
    return static_cast<int32_t>(std::lroundf(cents));
}

int32_t balanceCents(const fd::Value& yuan) {
    return static_cast<int32_t>(std::llround(ValueReading::doubleValue(yuan) * 100.0));
}

// Goes negative when coupons and balance outweigh the cost: 3000 - (500 + 4000) = -1500.
int64_t need(int64_t costCents, int64_t couponCents, int32_t balance) { return costCents - (couponCents + balance); }

std::string couponText(size_t count, double couponCents, double priceCents) {
    if (count == 0) return "";
    std::string text = fd::Bundle::main().localizedString("business_stickypost_usecoupon");
    // Coupons count for no more than the price: 5000 against a price of 3000 shows 30.00.
    const double yuan = std::min(couponCents, priceCents) / 100.0;
    if (auto at = text.find("%d"); at != std::string::npos) text.replace(at, 2, std::to_string(count));
    if (auto at = text.find("%.2f"); at != std::string::npos) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.2f", yuan);
        text.replace(at, 4, buf);
    }
    return text;
}

std::string shortNumber(float value) { return IMReCharge::amountText(value); }

std::string fillFormat(const std::string& key, const std::string& value) {
    std::string text = fd::Bundle::main().localizedString(key);
    // "%@" is looked for first and one slot is filled; a format with neither comes back unchanged.
    for (const char* slot : {"%@", "%d"})
        if (auto at = text.find(slot); at != std::string::npos) return text.replace(at, 2, value);
    return text;
}

std::shared_ptr<IMReCharge> recharge(const std::weak_ptr<ui::ViewController>& host,
                                     const std::shared_ptr<IMReChargeDelegate>& delegate, const std::string& name,
                                     int64_t needCents) {
    IMUIUtility::hideLoading();
    auto imReCharge = IMReCharge::initWithViewController(host);
    // Set before the request starts, so that its outcome has a listener.
    imReCharge->delegate = delegate;
    imReCharge->imTesselReChargeWithMoneyWithMeridWithDesc(name, static_cast<float>(needCents) / 100.0f, "", name);
    return imReCharge;
}

}  // namespace StickyPostPurchase
