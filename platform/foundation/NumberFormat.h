#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decimal text of numbers with round-half-even, '.' as the decimal point.
//
// Binary doubles: a double is first turned into the shortest decimal that reads back as the
// same double (2.345 -> "2.345", not 2.34499999999999997...), and that decimal is rounded
// half-even. So formatDecimal(2.345, 2) == "2.34" and formatDecimal(2.355, 2) == "2.36",
// the result a person expects from the digits they see.
namespace fd {

struct DecimalStyle {
  int minFractionDigits = 0;
  int maxFractionDigits = 0;
  int minIntegerDigits = 1;
  bool grouping = false;  // "1,234,567"
};

// Exactly fractionDigits decimals (0.5 with 2 -> "0.50"). NaN -> "NaN", infinities -> "∞" / "-∞".
std::string formatDecimal(double value, int fractionDigits, bool grouping = false);
std::string formatDecimal(double value, const DecimalStyle& style);
std::string formatInteger(int64_t value, bool grouping = false);

// Reads a whole decimal text ("12", "-3.5", "1e3", " 7 " with white space around).
// Anything else (empty, "12a", "1,2") gives nullopt.
std::optional<double> parseDecimal(std::string_view text);
// Reads a whole integer text with an optional sign, white space around allowed; overflow -> nullopt.
std::optional<int64_t> parseInteger(std::string_view text);

}  // namespace fd
