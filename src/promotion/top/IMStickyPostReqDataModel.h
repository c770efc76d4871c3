#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// One commit of a top placement, filled by the view that commits. Dates are seconds since
// 1970; money in whole yuan.
class IMStickyPostReqDataModel {
public:
    std::string postId;
    int64_t state = 0;
    int64_t type = 0;
    int64_t optionType = 0;
    std::optional<double> startTime;
    std::optional<double> endTime;
    std::optional<fd::Value> setHour;  // as the offer gave it
    std::optional<int64_t> planType;
    std::optional<int64_t> couponAmount;
    std::optional<std::string> couponCodes;
};
