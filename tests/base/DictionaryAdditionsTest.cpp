/*
 * Checks the lenient reading of parsed JSON dictionaries: a getter takes a dictionary, a key and
 * perhaps a default, and converts what it finds. A missing key, an explicit null and a value of an
 * unfit type are separate cases, and the getters don't treat them alike, which is what the tables
 * pin down. Later tests cover times read from numbers or text, and two ways of storing a value.
 * Tests that read wall times fix the device's zone first.
 */
#include "base/DictionaryAdditions.h"
#include "foundation/Value.h"

#include "foundation/Calendar.h"
#include "foundation/Log.h"
#include "foundation/TimeZone.h"

#include <gtest/gtest.h>

namespace {

using D = DictionaryAdditions;

// Shared, constant input with a key for each kind of value. big is 2 to the power 32 plus 2, so
// its lowest 32 bits alone are 2.
const fd::Value kReply = fd::Value::parse(R"({
    "null": null, "int": 12, "neg": -3, "double": 7.9, "true": true, "false": false,
    "text": "12abc", "spaced": "  42", "yes": "yes", "zero": "0", "empty": "", "decimal": "3.5e2x",
    "list": [1, 2], "dict": {"a": 1}, "big": 4294967298
})");

// China time makes 06:13:20 on 15 November 2023 equal 1700000000, the figure the time tests
// expect.
class FixedZone : public ::testing::Test {
protected:
    void SetUp() override { fd::TimeZone::setDevice(fd::TimeZone::china()); }
    void TearDown() override { fd::TimeZone::setDevice(std::nullopt); }
};

}  // namespace

// Null, lists and dictionaries give the default, while a missing key gives zero even when a
// default was passed. Text is read from its front as far as it is a number: 3.5e2x is 3 as an
// integer and 350 as a double. The text yes is 0 as a number but true as a bool.
TEST(DictionaryAdditions, ScalarGettersNullGivesDefaultMissingGivesZero) {
    struct Case {
        const char* key;
        int32_t intValue;
        int64_t longLong;
        double doubleValue;
        bool boolValue;
    };
    // Default 7 (true) for every getter.
    const Case cases[] = {
        {"null", 7, 7, 7, true},      {"missing", 0, 0, 0, false},     {"int", 12, 12, 12, true},
        {"neg", -3, -3, -3, true},    {"double", 7, 7, 7.9, true},     {"true", 1, 1, 1, true},
        {"false", 0, 0, 0, false},    {"text", 12, 12, 12, true},      {"spaced", 42, 42, 42, true},
        {"yes", 0, 0, 0, true},       {"zero", 0, 0, 0, false},        {"empty", 0, 0, 0, false},
        {"decimal", 3, 3, 350, true}, {"list", 7, 7, 7, true},         {"dict", 7, 7, 7, true},
        {"big", 2, 4294967298, 4294967298.0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The 32-bit getter keeps the low bits of a number that is too large, so big reads 2 here
        // and in full below.
        EXPECT_EQ(D::intValueForKeyDefaultValue(kReply, c.key, 7), c.intValue);
        EXPECT_EQ(D::longLongValueValueForKeyDefaultValue(kReply, c.key, 7), c.longLong);
        EXPECT_DOUBLE_EQ(D::doubleValueValueForKeyDefaultValue(kReply, c.key, 7), c.doubleValue);
        EXPECT_FLOAT_EQ(D::floatValueForKeyDefaultValue(kReply, c.key, 7), static_cast<float>(c.doubleValue));
        EXPECT_EQ(D::boolValueForKeyDefaultValue(kReply, c.key, true), c.boolValue);
    }
    // Without a default, null gives zero too.
    EXPECT_EQ(D::intValueForKey(kReply, "null"), 0);
    EXPECT_FALSE(D::boolValueForKey(kReply, "null"));
    // A receiver that is no dictionary has no keys.
    EXPECT_EQ(D::intValueForKeyDefaultValue(fd::Value::array({1}), "int", 7), 0);
}

TEST(DictionaryAdditions, TextReadingsSaturate) {
    auto reply = fd::Value::parse(R"({"huge": "99999999999999999999", "low": "-99999999999"})");
    // Text is held to the limits of the type, unlike the number big above, which is cut to its low
    // 32 bits. The 20 digits of huge pass even the 64-bit limit.
    EXPECT_EQ(D::intValueForKey(reply, "huge"), INT32_MAX);
    EXPECT_EQ(D::intValueForKey(reply, "low"), INT32_MIN);
    EXPECT_EQ(D::longLongValueValueForKey(reply, "huge"), INT64_MAX);
}

TEST(DictionaryAdditions, ObjectGetters) {
    EXPECT_EQ(D::stringValueForKey(kReply, "int"), "12");
    EXPECT_EQ(D::stringValueForKey(kReply, "double"), "7.9");
    EXPECT_EQ(D::stringValueForKey(kReply, "true"), "1");
    EXPECT_EQ(D::stringValueForKey(kReply, "text"), "12abc");
    EXPECT_EQ(D::stringValueForKey(kReply, "dict"), kReply["dict"]);  // any other value itself
    EXPECT_TRUE(D::stringValueForKey(kReply, "null").is_null());
    // Here a missing key does give the default, unlike in the scalar getters.
    EXPECT_EQ(D::stringValueForKeyDefaultValue(kReply, "missing", "d"), "d");

    EXPECT_EQ(D::arrayObjectForKeyDefaultValue(kReply, "list", "d"), kReply["list"]);
    EXPECT_EQ(D::arrayObjectForKeyDefaultValue(kReply, "text", "d"), "d");
    EXPECT_EQ(D::arrayObjectForKeyDefaultValue(kReply, "null", "d"), "d");
    EXPECT_TRUE(D::arrayObjectForKey(kReply, "dict").is_null());
    EXPECT_EQ(D::dictionaryObjectForKeyDefaultValue(kReply, "dict", "d"), kReply["dict"]);
    EXPECT_EQ(D::dictionaryObjectForKeyDefaultValue(kReply, "list", "d"), "d");
    EXPECT_EQ(D::arrayValueForKey(kReply, "list"), kReply["list"]);
    EXPECT_TRUE(D::arrayValueForKey(kReply, "missing").is_null());
    EXPECT_EQ(D::dictionaryValueForKey(kReply, "dict"), kReply["dict"]);
    EXPECT_TRUE(D::dictionaryValueForKey(kReply, "list").is_null());
}

TEST(DictionaryAdditions, DictionaryForKeyTakesWhatItCan) {
    auto reply = fd::Value::parse(R"({
        "one": [{"a": 1}], "first-not-dict": [1, {"a": 1}], "emptylist": [], "dict": {"b": 2},
        "json": "{\"a\":1}", "jsonlist": "[1]", "bad": "{oops", "empty": "", "number": 5, "null": null
    })");
    // A list is reduced to its first element, and only if that is a dictionary; a later one is not
    // searched for. A text is parsed as JSON, and whatever comes out is returned. The rest give
    // null.
    EXPECT_EQ(D::dictionaryForKey(reply, "one"), fd::Value::parse(R"({"a":1})"));
    EXPECT_TRUE(D::dictionaryForKey(reply, "first-not-dict").is_null());
    EXPECT_TRUE(D::dictionaryForKey(reply, "emptylist").is_null());
    EXPECT_EQ(D::dictionaryForKey(reply, "dict"), fd::Value::parse(R"({"b":2})"));
    EXPECT_EQ(D::dictionaryForKey(reply, "json"), fd::Value::parse(R"({"a":1})"));
    EXPECT_EQ(D::dictionaryForKey(reply, "jsonlist"), fd::Value::parse("[1]"));  // not checked
    for (const char* key : {"bad", "empty", "number", "null", "missing"})
        EXPECT_TRUE(D::dictionaryForKey(reply, key).is_null()) << key;
}

TEST_F(FixedZone, TimeValueForKeyReadsSecondsAndMilliseconds) {
    // The number of characters picks the reading: 13 are milliseconds, 10 are seconds, and the two
    // longer forms are dates. wide13 has 5 characters in 13 bytes and wide10 has 4 in 10, so
    // counting bytes would take them for times.
    auto reply = fd::Value::parse(R"({
        "ms": "1700000000999", "s": "1700000000", "msnum": 1700000000999, "double": 1700000000.7,
        "c1": "Wed Nov 15 06:13:20 +0800 2023", "c2": "Wed, 15 Nov 2023 06:13:20 +0800",
        "other": "not a time!", "ten": "not a time", "list": [1], "null": null,
        "wide13": "时间未知x", "wide10": "一二三x"
    })");
    EXPECT_EQ(D::timeValueForKey(reply, "ms"), 1700000000);  // cut, not rounded
    EXPECT_EQ(D::timeValueForKey(reply, "s"), 1700000000);
    EXPECT_EQ(D::timeValueForKey(reply, "msnum"), 1700000000);
    EXPECT_EQ(D::timeValueForKey(reply, "double"), 1700000000);
    // The fields are read as wall time of the device's zone (China here).
    EXPECT_EQ(D::timeValueForKey(reply, "c1"), 1700000000);
    EXPECT_EQ(D::timeValueForKey(reply, "c2"), 1700000000);
    EXPECT_EQ(D::timeValueForKeyDefaultValue(reply, "ten", -1), 0);  // any 10-character text reads as seconds
    // Lengths count characters: these are 13 and 10 bytes long but no time.
    for (const char* key : {"other", "list", "null", "missing", "wide13", "wide10"})
        EXPECT_EQ(D::timeValueForKeyDefaultValue(reply, key, -1), -1) << key;
}

TEST_F(FixedZone, DateValueForKeyTriesWithZoneThenWithout) {
    auto reply = fd::Value::parse(R"({
        "plain": "2023-11-15 06:13:20", "zoned": "2023-11-14 22:13:20 GMT", "bad": "2023/11/14", "num": 5
    })");
    // No zone in the text means the device's, so 06:13:20 in China and 22:13:20 GMT on the day
    // before are one instant.
    EXPECT_EQ(D::dateValueForKey(reply, "plain"), 1700000000.0);
    EXPECT_EQ(D::dateValueForKey(reply, "zoned"), 1700000000.0);
    EXPECT_FALSE(D::dateValueForKey(reply, "bad"));
    EXPECT_FALSE(D::dateValueForKey(reply, "num"));
    EXPECT_FALSE(D::dateValueForKey(reply, "missing"));
}

TEST(DictionaryAdditions, AddObjectKeepsSeveralValuesInOrder) {
    fd::Value dict = fd::Value::object();
    D::imAddObjectForKey(dict, "a", "k");
    EXPECT_EQ(dict["k"], "a");
    // The second value turns the single one into a list, and the third is appended whole, not
    // merged. A list already stored under the key is extended in the same way.
    D::imAddObjectForKey(dict, 2, "k");
    D::imAddObjectForKey(dict, fd::Value::parse(R"({"c":3})"), "k");
    EXPECT_EQ(fd::toJson(dict), R"({"k":["a",2,{"c":3}]})");

    fd::Value withList = fd::Value::parse(R"({"k": [1]})");
    D::imAddObjectForKey(withList, 2, "k");
    EXPECT_EQ(fd::toJson(withList), R"({"k":[1,2]})");
}

TEST(DictionaryAdditions, PutValueNeedsBothValueAndKey) {
    std::vector<std::string> lines;
    fd::Log::setEnabled(true);
    // The sink holds lines by reference, so it is taken out at the end, before lines goes.
    fd::Log::setSink([&](const std::string& line) { lines.push_back(line); });

    fd::Value dict = fd::Value::parse(R"({"a": 1})");
    EXPECT_FALSE(D::putValueForKey(dict, std::nullopt, "b"));
    EXPECT_FALSE(D::putValueForKey(dict, fd::Value(2), std::nullopt));
    EXPECT_EQ(fd::toJson(dict), R"({"a":1})");
    // One line for each refused call; the size is asserted because lines[0] is read next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("为字典设置值失败！"), std::string::npos);

    EXPECT_TRUE(D::putValueForKey(dict, fd::Value(nullptr), "n"));  // a null is a value
    EXPECT_TRUE(D::putValueForKey(dict, fd::Value(2), "a"));
    EXPECT_EQ(fd::toJson(dict), R"({"a":2,"n":null})");

    fd::Log::setSink(nullptr);
    fd::Log::setEnabled(false);
}
