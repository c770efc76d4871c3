/*
 * Fills a coupon from a server record and derives its printable expiry date.
 */
#include "promotion/coupons/IMCouponDataModel.h"

#include "base/DateAdditions.h"

std::shared_ptr<IMCouponDataModel> IMCouponDataModel::initWithDictionary(const fd::Value& dictionary) {
    auto coupon = IMBaseObjectModel::initWithDictionary<IMCouponDataModel>(dictionary);
    // Must follow the base call, which sets overdueTime. Milliseconds become seconds: 1500 gives
    // 1.5.
    coupon->overdueTimeStr = DateAdditions::dateFormatString(static_cast<double>(coupon->overdueTime) / 1000.0, "yyyy-MM-dd");
    return coupon;
}

// The derived date and the tick are left out, being local state.
void IMCouponDataModel::declareFields(Fields& f) const {
    f("couponCode", &IMCouponDataModel::couponCode);
    f("couponId", &IMCouponDataModel::couponId);
    f("parValue", &IMCouponDataModel::parValue);
    f("balance", &IMCouponDataModel::balance);
    f("limit", &IMCouponDataModel::limit);
    f("overdueTime", &IMCouponDataModel::overdueTime);
}
