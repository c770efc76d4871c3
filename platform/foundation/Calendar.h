#pragma once

#include <memory>
#include <optional>

#include "foundation/TimeZone.h"

U_NAMESPACE_BEGIN
class GregorianCalendar;
U_NAMESPACE_END

namespace fd {

// Broken-down Gregorian date and time. month 1-12, day 1-31, weekday 1 (Sunday) - 7 (Saturday),
// dayOfYear 1-366, nanosecond part of the second 0-999999999.
struct DateComponents {
  int year = 1970;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int nanosecond = 0;
  int weekday = 0;    // filled by Calendar::components, ignored by Calendar::date
  int dayOfYear = 0;  // filled by Calendar::components, ignored by Calendar::date

  bool operator==(const DateComponents&) const = default;
};

// The Gregorian calendar in one time zone. Times are seconds since 1970 (UTC).
class Calendar {
 public:
  explicit Calendar(TimeZone zone = TimeZone::device());

  const TimeZone& timeZone() const { return zone_; }

  DateComponents components(double t) const;
  // The instant of the given wall-clock time. Out-of-range fields (month 13, day 0, 25:00)
  // give nullopt. A wall time skipped by a DST change gives the first instant after the change;
  // one that happens twice gives the earlier.
  std::optional<double> date(const DateComponents& c) const;

  // 00:00 of t's day (the first instant of the day where midnight does not exist).
  double startOfDay(double t) const;
  bool isSameDay(double a, double b) const;
  // Calendar days from a's day to b's day (b later gives a positive number).
  int daysBetween(double a, double b) const;

  // Same wall-clock time n days later (DST-aware), and n months later (the day clamped to the
  // month's length: Jan 31 + 1 month = Feb 28/29).
  double addingDays(double t, int days) const;
  double addingMonths(double t, int months) const;

 private:
  std::unique_ptr<icu::GregorianCalendar> makeCalendar() const;

  TimeZone zone_;
  // Set up once; each call works on a cheap copy, so a Calendar can be shared read-only.
  std::shared_ptr<const icu::GregorianCalendar> prototype_;
};

}  // namespace fd
