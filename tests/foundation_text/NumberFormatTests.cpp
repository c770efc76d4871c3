/*
 * Checks how doubles and integers are turned into decimal text and how text is read back as
 * numbers. Formatting rounds halves to the even digit, and parsing accepts a whole number or
 * nothing.
 */
#include <gtest/gtest.h>

#include <limits>

#include "foundation/NumberFormat.h"

namespace {

TEST(NumberFormatTest, HalfEvenOnTheDecimalValue) {
  struct Case {
    double value;
    int digits;
    const char* expected;
  };
  // Ties are judged on the decimal digits, not the binary value: the double nearest to 1.015 lies
  // slightly below it, yet the result is 1.02. An even digit stays, so 2.345 gives 2.34, while
  // 2.355 goes up to 2.36. A negative value that rounds to zero loses its sign.
  const Case cases[] = {
      {2.345, 2, "2.34"},   {2.355, 2, "2.36"},   {2.3451, 2, "2.35"}, {0.125, 2, "0.12"},
      {0.375, 2, "0.38"},   {0.5, 0, "0"},        {1.5, 0, "2"},       {2.5, 0, "2"},
      {-2.5, 0, "-2"},      {-3.5, 0, "-4"},      {0.5, 2, "0.50"},    {7, 2, "7.00"},
      {1.005, 2, "1.00"},   {1.015, 2, "1.02"},   {0.1 + 0.2, 2, "0.30"}, {1e-7, 2, "0.00"},
      {-0.001, 2, "0.00"},  {123456789.125, 2, "123456789.12"}, {1e21, 0, "1000000000000000000000"},
      {0.000123456, 6, "0.000123"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fd::formatDecimal(c.value, c.digits), c.expected) << c.value << " with " << c.digits;
  }
}

TEST(NumberFormatTest, GroupingStylesAndSpecialValues) {
  EXPECT_EQ(fd::formatDecimal(1234567.891, 2, true), "1,234,567.89");
  EXPECT_EQ(fd::formatDecimal(1234567.891, 2, false), "1234567.89");
  EXPECT_EQ(fd::formatInteger(-9876543210LL, true), "-9,876,543,210");
  EXPECT_EQ(fd::formatInteger(std::numeric_limits<int64_t>::max()), "9223372036854775807");
  fd::DecimalStyle upTo3;
  upTo3.maxFractionDigits = 3;
  EXPECT_EQ(fd::formatDecimal(2.5, upTo3), "2.5");
  EXPECT_EQ(fd::formatDecimal(2.0, upTo3), "2");
  // This is a tie between 2.000 and 2.001; the even one wins, and its trailing zeros are then
  // dropped.
  EXPECT_EQ(fd::formatDecimal(2.0005, upTo3), "2");
  upTo3.minIntegerDigits = 0;
  EXPECT_EQ(fd::formatDecimal(0.25, upTo3), ".25");
  EXPECT_EQ(fd::formatDecimal(std::numeric_limits<double>::quiet_NaN(), 2), "NaN");
  EXPECT_EQ(fd::formatDecimal(-std::numeric_limits<double>::infinity(), 2), "-∞");
}

TEST(NumberFormatTest, ParsingWholeTexts) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // Empty braces mean that no value is expected. Outer spaces are allowed, but grouping commas,
  // hexadecimal, infinities and leftover characters make the whole text fail.
  const Case cases[] = {
      {"12", 12},     {"-3.5", -3.5}, {"+4", 4},       {" 7 ", 7},     {"1e3", 1000}, {".5", 0.5},
      {"12a", {}},    {"", {}},       {"   ", {}},     {"1,2", {}},    {"0x10", {}},  {"inf", {}},
      {"nan", {}},    {"--1", {}},    {"1e", {}},      {"+-1", {}},    {"-1e+2", -100}, {"2.5E-1", 0.25},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fd::parseDecimal(c.text), c.value) << c.text;
  }
  EXPECT_EQ(fd::parseInteger(" -42 "), -42);
  EXPECT_EQ(fd::parseInteger("+42"), 42);
  EXPECT_FALSE(fd::parseInteger("4.2"));
  // Twenty nines exceed the int64_t range, and the result is empty, not clamped to the maximum.
  EXPECT_FALSE(fd::parseInteger("99999999999999999999"));
  EXPECT_FALSE(fd::parseInteger(""));
}

}  // namespace
