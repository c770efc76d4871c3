/*
 * Pins down how Value and its JSON reader and writer behave: keys keep insertion order, kinds of
 * number stay apart, and neither direction throws on bad input. parseJson() returns an optional,
 * which is tested before its content is used. toJson() writes compact text, so results can be
 * compared as plain strings.
 */
#include "foundation/Value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

using fd::Value;

TEST(ValueTest, KeepsKeysInInsertionOrder) {
    Value object = Value::object();
    object["zeta"] = 1;
    object["alpha"] = 2;
    object["mid"] = 3;
    EXPECT_EQ(fd::toJson(object), R"({"zeta":1,"alpha":2,"mid":3})");

    auto parsed = fd::parseJson(R"({"b":1,"a":{"y":1,"x":2}})");
    ASSERT_TRUE(parsed);
    EXPECT_EQ(fd::toJson(*parsed), R"({"b":1,"a":{"y":1,"x":2}})");
}

TEST(ValueTest, TellsNumberKindsApart) {
    auto parsed = fd::parseJson(R"({"big":9223372036854775807,"neg":-9223372036854775808,
        "huge":18446744073709551615,"real":1.0,"flag":true,"one":1})");
    ASSERT_TRUE(parsed);
    const Value& v = *parsed;
    EXPECT_TRUE(v["big"].is_number_integer());
    EXPECT_EQ(v["big"].get<int64_t>(), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(v["neg"].get<int64_t>(), std::numeric_limits<int64_t>::min());
    // 2^64 - 1 does not fit int64_t; it takes the unsigned kind instead of being rounded to a
    // double.
    EXPECT_TRUE(v["huge"].is_number_unsigned());
    EXPECT_EQ(v["huge"].get<uint64_t>(), std::numeric_limits<uint64_t>::max());
    EXPECT_TRUE(v["real"].is_number_float());
    EXPECT_FALSE(v["real"].is_number_integer());
    EXPECT_TRUE(v["flag"].is_boolean());
    EXPECT_FALSE(v["flag"].is_number());
    EXPECT_TRUE(v["one"].is_number_integer());
    EXPECT_NE(v["one"], Value(true));
    // Floating values keep their kind through a round trip.
    EXPECT_EQ(fd::toJson(Value(1.0)), "1.0");
    EXPECT_EQ(fd::toJson(Value(int64_t{1})), "1");
}

TEST(ValueTest, MalformedTextGivesNothingInsteadOfThrowing) {
    for (const char* text : {"", "{", "{\"a\":}", "[1,2", "nul", "{\"a\":1}}", "\xff\xfe"}) {
        EXPECT_FALSE(fd::parseJson(text)) << text;
    }
    // "null" parses to a null value, and the optional that holds it still counts as success.
    EXPECT_TRUE(fd::parseJson("null"));
    EXPECT_TRUE(fd::parseJson("  [1, \"two\", 3.5] "));
}

TEST(ValueTest, SerialisingInvalidUtf8DoesNotThrow) {
    Value bad = std::string("ok\xff");
    std::string text;
    EXPECT_NO_THROW(text = fd::toJson(bad));
    // The comparison stops before the bad byte, so what replaces it stays open; the whole text
    // must still parse.
    EXPECT_EQ(text.substr(0, 3), "\"ok");
    EXPECT_TRUE(fd::parseJson(text));
}
