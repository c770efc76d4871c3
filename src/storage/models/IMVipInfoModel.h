#pragma once

#include "foundation/Value.h"

// One membership product row of the other industries.
struct IMVipInfoModel {
    fd::Value productTypeid;
    fd::Value productId;
    fd::Value dispcityList = fd::Value::array();
};
