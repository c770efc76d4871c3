#pragma once

#include "foundation/ValueFwd.h"

#include <cstdint>
#include <string>
#include <string_view>

// How server values read as numbers and texts: the readings that typed getters and
// dictionary models apply to a value of the wrong kind (a text where a number was
// expected, a number where a text was).
class ValueReading {
public:
    // Texts read a leading number after white space and give 0 when there is none;
    // integer readings saturate. Numbers are converted (doubles cut toward zero);
    // booleans read as 1 and 0. Other kinds give 0.
    static bool boolValue(const fd::Value& value);
    static int32_t intValue(const fd::Value& value);
    static float floatValue(const fd::Value& value);
    static int64_t longLongValue(const fd::Value& value);
    static double doubleValue(const fd::Value& value);

    static bool textBoolValue(std::string_view text);
    static int32_t textIntValue(std::string_view text);
    static int64_t textLongLongValue(std::string_view text);
    static double textDoubleValue(std::string_view text);

    // The value as the program prints it: a text as itself, an integer in decimal, a
    // boolean as 1 or 0, a double in its shortest form ("1.5", "5" for 5.0), null as
    // the empty string, lists and dictionaries as JSON text.
    static std::string description(const fd::Value& value);
};
