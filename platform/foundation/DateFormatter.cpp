#include "foundation/DateFormatter.h"

#include <cmath>

#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

namespace fd {

DateFormatter::DateFormatter(std::string pattern, TimeZone zone, std::string locale)
    : pattern_(std::move(pattern)), zone_(std::move(zone)), locale_(std::move(locale)) {
  UErrorCode status = U_ZERO_ERROR;
  icu::Locale loc(locale_.c_str());
  auto fmt = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_), loc, status);
  if (U_FAILURE(status)) return;
  auto* cal = new icu::GregorianCalendar(zone_.icuZone(), loc, status);
  if (U_FAILURE(status)) {
    delete cal;
    return;
  }
  cal->setGregorianChange(U_DATE_MIN, status);
  cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  fmt->adoptCalendar(cal);  // also makes the formatter use the calendar's zone
  fmt->setLenient(false);
  fmt->setTimeZone(zone_.icuZone());
  // ICU takes any pattern and fails only when formatting (e.g. an unknown letter).
  icu::UnicodeString probe;
  fmt->format(0.0, probe, nullptr, status);
  if (U_FAILURE(status)) return;
  format_ = std::move(fmt);
}

DateFormatter::~DateFormatter() = default;
DateFormatter::DateFormatter(DateFormatter&&) noexcept = default;
DateFormatter& DateFormatter::operator=(DateFormatter&&) noexcept = default;

std::string DateFormatter::format(double t) const {
  if (!format_ || !std::isfinite(t)) return {};
  icu::UnicodeString out;
  format_->format(std::floor(t * 1000.0), out);
  std::string s;
  out.toUTF8String(s);
  return s;
}

std::optional<double> DateFormatter::parse(std::string_view text) const {
  if (!format_ || text.empty()) return std::nullopt;
  icu::UnicodeString in = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), text.size()));
  icu::ParsePosition pos(0);
  // parse() resets the calendar's fields first, so unset fields come from the epoch.
  icu::Calendar* cal = format_->getCalendar()->clone();
  if (!cal) return std::nullopt;
  cal->clear();
  format_->parse(in, *cal, pos);
  std::optional<double> result;
  if (pos.getErrorIndex() < 0 && pos.getIndex() == in.length()) {
    UErrorCode status = U_ZERO_ERROR;
    double ms = cal->getTime(status);
    if (U_SUCCESS(status)) result = ms / 1000.0;
  }
  delete cal;
  return result;
}

}  // namespace fd
