#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// One membership product of the messaging side. Each field is filled from the dictionary
// value under its own name; lists and dictionaries keep the reply's values.
struct IMVipInfoModel {
    fd::Value productTypeid;
    fd::Value productId;
    fd::Value dispcityList = fd::Value::array();
    fd::Value wltFatherType, wltType, wltId;
    std::optional<std::string> userId;
    std::optional<std::string> packageId;
    fd::Value dispcateList = fd::Value::array();
    fd::Value dispAreaList = fd::Value::array();
    fd::Value dispBizAreaList = fd::Value::array();
    std::optional<std::string> state, openDate, endDate, isTrial, orderId, priceItemId;
    fd::Value bizParamsObj = fd::Value::object();
    fd::Value configParamsObj = fd::Value::object();

    static IMVipInfoModel initWithDictionary(const fd::Value& dictionary);
};
