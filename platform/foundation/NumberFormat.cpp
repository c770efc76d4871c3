/*
 * Turns numbers into text through ICU with a fixed en_US locale, and text into numbers with
 * std::from_chars, so neither direction depends on the user's locale. Both formatters build a
 * fresh ICU object for each call from a DecimalStyle. The parsers accept a value only when the
 * whole trimmed text is used, and they do not read grouping commas, so grouped output such as
 * "1,234" does not parse back.
 */
#include "foundation/NumberFormat.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <memory>

#include <unicode/decimfmt.h>
#include <unicode/numfmt.h>

#include "foundation/Text.h"

namespace fd {

namespace {

std::unique_ptr<icu::DecimalFormat> makeFormat(const DecimalStyle& style) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::NumberFormat> nf(icu::NumberFormat::createInstance(icu::Locale("en_US"), status));
  auto* df = dynamic_cast<icu::DecimalFormat*>(nf.get());
  if (U_FAILURE(status) || !df) return nullptr;
  // Ownership passes from nf to fmt here; on the failure return above, nf still owns the object
  // and frees it.
  nf.release();
  std::unique_ptr<icu::DecimalFormat> fmt(df);
  // Ties go to the even neighbour: with no fraction digits, 2.5 gives "2" and 3.5 gives "4".
  fmt->setRoundingMode(icu::DecimalFormat::kRoundHalfEven);
  int maxFrac = std::clamp(style.maxFractionDigits, 0, 340);
  // The maximum wins over a larger minimum: a minimum of 4 with a maximum of 2 becomes 2. Clamping
  // maxFrac first also keeps this range valid.
  int minFrac = std::clamp(style.minFractionDigits, 0, maxFrac);
  fmt->setMaximumFractionDigits(maxFrac);
  fmt->setMinimumFractionDigits(minFrac);
  fmt->setMinimumIntegerDigits(std::clamp(style.minIntegerDigits, 0, 100));
  fmt->setGroupingUsed(style.grouping);
  return fmt;
}

std::string_view trimAsciiSpace(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\n' || s.front() == '\r'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

// Equal minimum and maximum pad as well as round: with 2 digits, 0.5 ends in ".50" and 0.126 in
// ".13".
std::string formatDecimal(double value, int fractionDigits, bool grouping) {
  DecimalStyle style;
  style.minFractionDigits = fractionDigits;
  style.maxFractionDigits = fractionDigits;
  style.grouping = grouping;
  return formatDecimal(value, style);
}

std::string formatDecimal(double value, const DecimalStyle& style) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
  auto fmt = makeFormat(style);
  // An empty string means ICU could not supply a formatter; formatInteger() falls back to plain
  // digits instead.
  if (!fmt) return {};
  icu::UnicodeString out;
  fmt->format(value, out);
  std::string s;
  out.toUTF8String(s);
  // ICU keeps the sign of a value that rounds to zero ("-0.00"); the platform prints "-0" too,
  // but nobody wants to read it.
  if (!s.empty() && s[0] == '-' && s.find_first_not_of("-0.,") == std::string::npos) s.erase(0, 1);
  return s;
}

std::string formatInteger(int64_t value, bool grouping) {
  DecimalStyle style;
  style.grouping = grouping;
  auto fmt = makeFormat(style);
  if (!fmt) return std::to_string(value);
  icu::UnicodeString out;
  // The 64-bit overload keeps integers above 2^53 exact, which a trip through double would not.
  fmt->format(static_cast<int64_t>(value), out);
  std::string s;
  out.toUTF8String(s);
  return s;
}

std::optional<double> parseDecimal(std::string_view text) {
  std::string_view s = trimAsciiSpace(text);
  if (s.empty()) return std::nullopt;
  // from_chars rejects a leading plus, so it is removed here; a second sign, as in "+-5", is
  // refused.
  if (s.front() == '+') {
    s.remove_prefix(1);
    if (s.empty() || s.front() == '+' || s.front() == '-') return std::nullopt;
  }
  // Only plain decimal syntax: no hex floats, inf or nan words.
  for (char c : s) {
    if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return std::nullopt;
  }
  double value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "1.5e" stops before the "e" and fails the end check, while "1e999" fails as out of range.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

std::optional<int64_t> parseInteger(std::string_view text) {
  std::string_view s = trimAsciiSpace(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return std::nullopt;
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // "12.5" stops at the point and is refused, not truncated; values beyond int64_t are refused
  // too.
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  return value;
}

}  // namespace fd
