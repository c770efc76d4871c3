#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <cstdlib>
#include <string>

// A reply's code as an integer: numbers as they are (doubles cut toward zero), booleans as 1
// and 0, texts by their leading number; anything else is 0.
inline int64_t integerOf(const fd::Value& value) {
    if (value.is_number_integer()) return value.get<int64_t>();
    if (value.is_number_float()) return static_cast<int64_t>(value.get<double>());
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_string()) return std::atoll(value.get<std::string>().c_str());
    return 0;
}
