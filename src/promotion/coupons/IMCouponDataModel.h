#pragma once

#include "base/IMBaseObjectModel.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One coupon as the server lists it; money in hundredths of a yuan.
class IMCouponDataModel : public IMBaseObjectModel {
public:
    // Fills the record, then the expiry date as "yyyy-MM-dd" in the device's time zone.
    static std::shared_ptr<IMCouponDataModel> initWithDictionary(const fd::Value& dictionary);

    std::optional<std::string> couponCode;
    int64_t couponId = 0;
    int64_t parValue = 0;
    double balance = 0;
    std::optional<std::string> limit;
    int64_t overdueTime = 0;  // ms since 1970
    std::string overdueTimeStr;
    bool selected = false;  // ticked on the coupon screen; never sent by the server

protected:
    void declareFields(Fields& f) const override;
};
