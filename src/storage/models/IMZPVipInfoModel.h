#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// The recruiting membership record: isvip 1 member, 0 not, -1 may not log in.
struct IMZPVipInfoModel {
    fd::Value isvip;  // a number, or null when the reply had none
    std::optional<std::string> companyname;
    fd::Value raw = fd::Value::object();  // the reply's whole dictionary
};
