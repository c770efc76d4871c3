/*
 * Binds field names to members; the proxy builds its parameters separately and sends postId as
 * infoId, so renaming here leaves requests unchanged.
 */
#include "promotion/coupons/IMCouponReqDataModel.h"

void IMCouponReqDataModel::declareFields(Fields& f) const {
    f("postId", &IMCouponReqDataModel::postId);
    f("cateId", &IMCouponReqDataModel::cateId);
    f("localId", &IMCouponReqDataModel::localId);
    f("adSource", &IMCouponReqDataModel::adSource);
    f("couponType", &IMCouponReqDataModel::couponType);
    f("reqSource", &IMCouponReqDataModel::reqSource);
    f("couponUsed", &IMCouponReqDataModel::couponUsed);
}
