/*
 * Fixes how ValueReading turns texts and fd::Value objects into bools, integers, doubles and
 * descriptions. Texts are read from the front as far as they make sense, so trailing junk never
 * causes an error, and unreadable input gives false or 0. The first test covers texts, the second
 * covers Values, whose out-of-range handling differs by the kind of number held, and the last
 * covers the text form of Values.
 */
#include "base/ValueReading.h"
#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ValueReading, TextReadings) {
    // Each text goes through all four readings. The bool looks at the first telling character
    // after spaces, sign and zeros, so "0001" and " T" are true but ".5" is false. Integers stop
    // at the first non-digit, making "1e3" 1, while the double takes the exponent and gives 1000.
    // Integers out of range stick to the nearest limit of their type.
    const struct {
        const char* text;
        bool boolValue;
        int32_t intValue;
        int64_t longLong;
        double doubleValue;
    } cases[] = {
        {"12abc", true, 12, 12, 12},
        {"  -2.5x", true, -2, -2, -2.5},
        {"+3", true, 3, 3, 3},
        {".5", false, 0, 0, 0.5},
        {"0001", true, 1, 1, 1},
        {"0", false, 0, 0, 0},
        {"yes", true, 0, 0, 0},
        {" T", true, 0, 0, 0},
        {"no", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"2147483648", true, INT32_MAX, 2147483648, 2147483648.0},
        {"-2147483649", true, INT32_MIN, -2147483649, -2147483649.0},
        {"-9223372036854775808", true, INT32_MIN, INT64_MIN, -9223372036854775808.0},
        {"99999999999999999999", true, INT32_MAX, INT64_MAX, 1e20},
        {"1e3", true, 1, 1, 1000},
        {"1e", true, 1, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ValueReading::textBoolValue(c.text), c.boolValue);
        EXPECT_EQ(ValueReading::textIntValue(c.text), c.intValue);
        EXPECT_EQ(ValueReading::textLongLongValue(c.text), c.longLong);
        EXPECT_DOUBLE_EQ(ValueReading::textDoubleValue(c.text), c.doubleValue);
    }
    // Overflow gives infinity and underflow gives 0. The long digit strings reach the same ends
    // without an exponent.
    EXPECT_TRUE(std::isinf(ValueReading::textDoubleValue("1e400")));
    EXPECT_TRUE(std::isinf(ValueReading::textDoubleValue("-1e400")));
    EXPECT_EQ(ValueReading::textDoubleValue("1e-400"), 0.0);
    EXPECT_EQ(ValueReading::textDoubleValue("0." + std::string(400, '0') + "1"), 0.0);  // underflow
    EXPECT_TRUE(std::isinf(ValueReading::textDoubleValue("1" + std::string(400, '0'))));
}

TEST(ValueReading, NumberReadings) {
    // 4294967298 is 2^32 + 2, so 2 remains. A double behaves differently: it loses its fraction
    // towards zero, and 1e12 sticks to INT32_MAX.
    EXPECT_EQ(ValueReading::intValue(fd::Value(4294967298)), 2);  // a wider integer keeps its low bits
    EXPECT_EQ(ValueReading::intValue(fd::Value(-7.9)), -7);
    EXPECT_EQ(ValueReading::intValue(fd::Value(1e12)), INT32_MAX);
    EXPECT_EQ(ValueReading::longLongValue(fd::Value(1.9e19)), INT64_MAX);
    EXPECT_EQ(ValueReading::longLongValue(fd::Value(true)), 1);
    EXPECT_EQ(ValueReading::doubleValue(fd::Value(uint64_t{18446744073709551615u})), 18446744073709551615.0);
    EXPECT_TRUE(ValueReading::boolValue(fd::Value(0.1)));
    // A list reads as false even when it has elements, and a dictionary as 0.
    EXPECT_FALSE(ValueReading::boolValue(fd::Value::array({1})));
    EXPECT_EQ(ValueReading::longLongValue(fd::Value::object()), 0);
}

TEST(ValueReading, Descriptions) {
    // A double without a fraction loses its point, so 5.0 reads like 5. Bools become "1" and "0",
    // null becomes an empty text, and lists are written as JSON.
    const std::pair<fd::Value, const char*> cases[] = {
        {fd::Value("text"), "text"},     {fd::Value(5), "5"},          {fd::Value(-5), "-5"},
        {fd::Value(5.0), "5"},           {fd::Value(0.1), "0.1"},      {fd::Value(2.5), "2.5"},
        {fd::Value(1e20), "1e+20"},      {fd::Value(true), "1"},       {fd::Value(false), "0"},
        {fd::Value(nullptr), ""},        {fd::Value::array({1, "a"}), "[1,\"a\"]"},
        {fd::Value(uint64_t{18446744073709551615u}), "18446744073709551615"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ValueReading::description(value), text) << text;
}
