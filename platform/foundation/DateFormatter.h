#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace fd {

// Formats and reads instants with a Unicode date pattern ("yyyy-MM-dd HH:mm:ss", "MM月dd日",
// "EEEE", "a hh:mm", ...) in one zone and locale. Reading is strict: the whole text must match
// the pattern and the fields must be valid (no 30 February, no month 13, no wall time that a
// DST change skips). A wall time that happens twice reads as the earlier instant.
// Like every foundation object it belongs to one thread.
class DateFormatter {
 public:
  static constexpr const char* kChinaLocale = "zh_CN";
  static constexpr const char* kPosixLocale = "en_US_POSIX";

  explicit DateFormatter(std::string pattern, TimeZone zone = TimeZone::device(),
                         std::string locale = kChinaLocale);
  ~DateFormatter();

  // Has ICU's data for the device's zone and the Chinese locale loaded on a thread of its own, so
  // the first formatter made later finds it ready. Formatters made meanwhile wait for it.
  static void prepare();
  DateFormatter(DateFormatter&&) noexcept;
  DateFormatter& operator=(DateFormatter&&) noexcept;

  // False when ICU refused the pattern or locale; format() then gives "" and parse() nullopt.
  bool isValid() const { return format_ != nullptr; }
  const std::string& pattern() const { return pattern_; }
  const TimeZone& timeZone() const { return zone_; }

  // t: seconds since 1970. Fractions of a second are cut toward the past.
  std::string format(double t) const;
  // Seconds since 1970; fields absent from the pattern take their values from
  // 1970-01-01 00:00:00 in the formatter's zone.
  std::optional<double> parse(std::string_view text) const;

 private:
  std::string pattern_;
  TimeZone zone_;
  std::string locale_;
  std::unique_ptr<icu::SimpleDateFormat> format_;
};

}  // namespace fd
