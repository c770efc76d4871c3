#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

struct IMCoordinate {
    double latitude = 0;
    double longitude = 0;
    bool operator==(const IMCoordinate&) const = default;
};

// A work-place address (city, area, business district); the user state only stores one.
struct IMPubAddressDataModel {
    std::optional<std::string> cityId, cityPinyin, cityName;
    std::optional<std::string> areaId, areaPinyin, areaName;
    std::optional<std::string> bussId, bussPinyin, bussName;
    std::optional<std::string> detailAddress;
    fd::Value city = fd::Value::array();
    fd::Value area = fd::Value::array();
    fd::Value buss = fd::Value::array();
    IMCoordinate curCoordinate;
};
