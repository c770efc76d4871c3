#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <optional>
#include <string>

// The purchase coupons are asked for. postId is required; cateId and localId go out only
// when set (the intelligent-promotion screen sets them).
class IMCouponReqDataModel : public IMBaseObjectModel {
public:
    static constexpr int64_t kAdSourceApp = 2;
    static constexpr int64_t kCouponTypeIntelligent = 2;
    static constexpr int64_t kCouponTypeTopNow = 3;
    static constexpr int64_t kCouponTypeTopPlan = 4;

    std::optional<std::string> postId;
    std::optional<int64_t> cateId;
    std::optional<int64_t> localId;
    int64_t adSource = 0;
    int64_t couponType = 0;
    std::optional<std::string> reqSource;  // no request sends it
    fd::Value couponUsed;                  // no request sends it

protected:
    void declareFields(Fields& f) const override;
};
