/*
 * Converts between seconds since 1970 and wall-clock fields in one zone, and does day and month
 * arithmetic, on top of ICU's Gregorian calendar. The constructor sets up one prototype, and each
 * operation works on a clone of it, because setting and reading fields changes an ICU calendar.
 * ICU counts in milliseconds, so times are floored on the way in, and components() and the adding
 * methods restore the finer part themselves. When there is no calendar or ICU reports failure, the
 * methods fall back to defaults, nullopt, zero or the time they were given.
 */
#include "foundation/Calendar.h"

#include <cmath>
#include <memory>

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

namespace fd {

namespace {

std::unique_ptr<icu::GregorianCalendar> newCalendar(const TimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  auto cal = std::make_unique<icu::GregorianCalendar>(zone.icuZone(), icu::Locale::getRoot(), status);
  if (U_FAILURE(status)) return nullptr;
  // Proleptic Gregorian throughout, as the phone platform does.
  cal->setGregorianChange(U_DATE_MIN, status);
  cal->setFirstDayOfWeek(UCAL_SUNDAY);
  // A wall time that happens twice (autumn) means the first one.
  cal->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  // With clocks jumping from 02:00 to 03:00, 02:30 becomes 03:00.
  cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  return cal;
}

// Floor rather than truncation keeps times before 1970 in the right millisecond: -0.0005 gives -1,
// not 0.
double toMillis(double t) { return std::floor(t * 1000.0); }

// t moved by amount of field on cal, keeping t's sub-millisecond part; t itself when there is
// no calendar or the move fails.
double adding(std::unique_ptr<icu::GregorianCalendar> cal, double t, UCalendarDateFields field, int amount) {
  if (!cal) return t;
  UErrorCode status = U_ZERO_ERROR;
  double ms = toMillis(t);
  cal->setTime(ms, status);
  cal->add(field, amount, status);
  double out = cal->getTime(status);
  // For t = 10.0004, ms is 10000, so the 0.0004 that ICU never saw is added back.
  return U_SUCCESS(status) ? out / 1000.0 + (t - ms / 1000.0) : t;
}

}  // namespace

// zone_ is declared before prototype_ and so is initialized first; newCalendar must read the
// member, as the parameter has been moved from.
Calendar::Calendar(TimeZone zone) : zone_(std::move(zone)), prototype_(newCalendar(zone_)) {}

std::unique_ptr<icu::GregorianCalendar> Calendar::makeCalendar() const {
  if (!prototype_) return nullptr;
  return std::unique_ptr<icu::GregorianCalendar>(prototype_->clone());
}

DateComponents Calendar::components(double t) const {
  DateComponents c;
  auto cal = makeCalendar();
  if (!cal || !std::isfinite(t)) return c;
  UErrorCode status = U_ZERO_ERROR;
  double ms = toMillis(t);
  cal->setTime(ms, status);
  c.year = cal->get(UCAL_EXTENDED_YEAR, status);
  c.month = cal->get(UCAL_MONTH, status) + 1;
  c.day = cal->get(UCAL_DATE, status);
  c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
  c.minute = cal->get(UCAL_MINUTE, status);
  c.second = cal->get(UCAL_SECOND, status);
  c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
  c.dayOfYear = cal->get(UCAL_DAY_OF_YEAR, status);
  // Taken from t, not ms, to keep digits below a millisecond. For t = -0.25 the floor is -1 and
  // the fraction 0.75, matching the second that ICU reports.
  double frac = t - std::floor(t);
  c.nanosecond = static_cast<int>(std::llround(frac * 1e9));
  // Rounding can reach a full second (0.9999999999 does); it is capped because the second field is
  // already filled in.
  if (c.nanosecond >= 1000000000) c.nanosecond = 999999999;
  return c;
}

std::optional<double> Calendar::date(const DateComponents& c) const {
  auto cal = makeCalendar();
  if (!cal) return std::nullopt;
  if (c.month < 1 || c.month > 12 || c.day < 1 || c.day > 31 || c.hour < 0 || c.hour > 23 || c.minute < 0 ||
      c.minute > 59 || c.second < 0 || c.second > 60 || c.nanosecond < 0 || c.nanosecond > 999999999)
    return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  cal->clear();
  cal->set(c.year, c.month - 1, 1);
  if (c.day > cal->getActualMaximum(UCAL_DATE, status)) return std::nullopt;  // e.g. 31 April
  // Lenient from here on, so a wall time skipped by DST resolves instead of failing.
  cal->clear();
  cal->set(UCAL_EXTENDED_YEAR, c.year);
  cal->set(UCAL_MONTH, c.month - 1);
  cal->set(UCAL_DATE, c.day);
  cal->set(UCAL_HOUR_OF_DAY, c.hour);
  cal->set(UCAL_MINUTE, c.minute);
  cal->set(UCAL_SECOND, c.second == 60 ? 59 : c.second);
  double ms = cal->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  // Second 60 was set as 59, so 23:59:60 comes out as 00:00:00 of the next day.
  double t = ms / 1000.0 + (c.second == 60 ? 1.0 : 0.0);
  return t + c.nanosecond / 1e9;
}

double Calendar::startOfDay(double t) const {
  auto cal = makeCalendar();
  if (!cal || !std::isfinite(t)) return t;
  UErrorCode status = U_ZERO_ERROR;
  cal->setTime(toMillis(t), status);
  cal->set(UCAL_HOUR_OF_DAY, 0);
  cal->set(UCAL_MINUTE, 0);
  cal->set(UCAL_SECOND, 0);
  cal->set(UCAL_MILLISECOND, 0);
  // Lenient calendar: a midnight that a DST change skips resolves to the first valid instant.
  double ms = cal->getTime(status);
  return U_SUCCESS(status) ? ms / 1000.0 : t;
}

bool Calendar::isSameDay(double a, double b) const { return daysBetween(a, b) == 0; }

// Subtracts day numbers counted in the calendar's zone, not elapsed hours: 23:59 to 00:01 the next
// day is 1, and a 23-hour day still counts as one.
int Calendar::daysBetween(double a, double b) const {
  auto cal = makeCalendar();
  if (!cal) return 0;
  UErrorCode status = U_ZERO_ERROR;
  auto dayNumber = [&](double t) {
    cal->setTime(toMillis(t), status);
    return cal->get(UCAL_JULIAN_DAY, status);
  };
  int da = dayNumber(a);
  int db = dayNumber(b);
  return U_SUCCESS(status) ? db - da : 0;
}

double Calendar::addingDays(double t, int days) const { return adding(makeCalendar(), t, UCAL_DATE, days); }

double Calendar::addingMonths(double t, int months) const { return adding(makeCalendar(), t, UCAL_MONTH, months); }

}  // namespace fd
