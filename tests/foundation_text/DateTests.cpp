/*
 * Checks time zones, date formatting and parsing, and calendar arithmetic, with instants held as
 * double seconds since 1970 UTC. Most expectations are offsets from kInstant, which lies just
 * before a daylight-saving jump in New York, so one constant serves both plain and edge cases.
 * TimeZone gives the offset at an instant, DateFormatter turns instants into text and back within
 * a zone, and Calendar does the same with numeric fields. Lookups and parses return optionals, and
 * bad input is expected to give an empty one.
 */
#include <gtest/gtest.h>

#include "foundation/Calendar.h"
#include "foundation/DateFormatter.h"
#include "foundation/TimeZone.h"

namespace {

using fd::Calendar;
using fd::DateComponents;
using fd::DateFormatter;
using fd::TimeZone;

// 2024-03-10 06:30:00 UTC, a Sunday: 14:30 in China, 01:30 EST in New York half an hour
// before the clocks there jump to 03:00 EDT.
constexpr double kInstant = 1710052200;

TimeZone newYork() { return *TimeZone::named("America/New_York"); }

TEST(TimeZoneTest, ZonesAndOffsets) {
  EXPECT_EQ(TimeZone::utc().secondsFromUtc(kInstant), 0);
  EXPECT_EQ(TimeZone::china().identifier(), "CCT");
  EXPECT_EQ(TimeZone::china().secondsFromUtc(kInstant), 8 * 3600);
  EXPECT_EQ(TimeZone::named("CCT")->secondsFromUtc(0), 8 * 3600);
  EXPECT_EQ(newYork().secondsFromUtc(kInstant), -5 * 3600);
  EXPECT_FALSE(newYork().isDaylightSavingTime(kInstant));
  // The offset depends on the instant asked about: an hour after kInstant the jump has passed, and
  // -5 hours has become -4.
  EXPECT_EQ(newYork().secondsFromUtc(kInstant + 3600), -4 * 3600);
  EXPECT_TRUE(newYork().isDaylightSavingTime(kInstant + 3600));
  EXPECT_EQ(TimeZone::named("Asia/Shanghai")->secondsFromUtc(kInstant), 8 * 3600);
  // The argument is -12600 seconds, three and a half hours west; the sign covers hours and minutes
  // together, so it must not come out as -04:30 or -03:-30.
  EXPECT_EQ(TimeZone::fixedOffset(-3 * 3600 - 1800).identifier(), "GMT-03:30");
  EXPECT_FALSE(TimeZone::named("Mars/Olympus_Mons"));
  EXPECT_FALSE(TimeZone::named(""));
}

TEST(TimeZoneTest, DeviceZoneCanBeReplaced) {
  TimeZone::setDevice(newYork());
  EXPECT_EQ(TimeZone::device().identifier(), "America/New_York");
  EXPECT_EQ(DateFormatter("HH:mm").format(kInstant), "01:30");  // formatters default to the device zone
  // The replacement holds for the whole process, so it has to be cleared here or later tests would
  // run with New York as the device zone.
  TimeZone::setDevice(std::nullopt);
  // The machine's own zone is not known in advance, so it is enough that it has a name.
  EXPECT_NE(TimeZone::device().identifier(), "");
}

// One pattern and locale, with the text expected for kInstant in each of three zones.
struct FormatCase {
  const char* pattern;
  const char* locale;
  const char* utc;
  const char* china;
  const char* newYork;
};

TEST(DateFormatterTest, SameInstantAcrossZonesAndPatterns) {
  // HH counts to 23 and hh to 12, so 14:30 in China prints as 02:30 under hh, and the "a" field is
  // what tells afternoon from morning. The instant falls on 10 March in all three zones, so the
  // date-only rows agree.
  const FormatCase cases[] = {
      {"yyyy-MM-dd HH:mm:ss", "zh_CN", "2024-03-10 06:30:00", "2024-03-10 14:30:00", "2024-03-10 01:30:00"},
      {"yyyyMMddHHmmss", "zh_CN", "20240310063000", "20240310143000", "20240310013000"},
      {"yyyy-MM-dd", "zh_CN", "2024-03-10", "2024-03-10", "2024-03-10"},
      {"MM-dd HH:mm", "zh_CN", "03-10 06:30", "03-10 14:30", "03-10 01:30"},
      {"yyyy年MM月dd日", "zh_CN", "2024年03月10日", "2024年03月10日", "2024年03月10日"},
      {"MM月dd日", "zh_CN", "03月10日", "03月10日", "03月10日"},
      {"EEEE", "zh_CN", "星期日", "星期日", "星期日"},
      {"a hh:mm", "zh_CN", "上午 06:30", "下午 02:30", "上午 01:30"},
      {"yyyy-MM-dd hh:mm", "zh_CN", "2024-03-10 06:30", "2024-03-10 02:30", "2024-03-10 01:30"},
      {"EEEE", "en_US_POSIX", "Sunday", "Sunday", "Sunday"},
      {"a hh:mm", "en_US_POSIX", "AM 06:30", "PM 02:30", "AM 01:30"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateFormatter(c.pattern, TimeZone::utc(), c.locale).format(kInstant), c.utc) << c.pattern;
    EXPECT_EQ(DateFormatter(c.pattern, TimeZone::china(), c.locale).format(kInstant), c.china) << c.pattern;
    EXPECT_EQ(DateFormatter(c.pattern, newYork(), c.locale).format(kInstant), c.newYork) << c.pattern;
  }
}

TEST(DateFormatterTest, DaylightSavingEdge) {
  DateFormatter f("yyyy-MM-dd HH:mm:ss", newYork());
  // kInstant is 01:30:00 local time, so 1799 seconds later is the last second before the jump. One
  // second more reads 03:00:00, and parsing has to land on the same two instants.
  EXPECT_EQ(f.format(kInstant + 1799), "2024-03-10 01:59:59");
  EXPECT_EQ(f.format(kInstant + 1800), "2024-03-10 03:00:00");
  EXPECT_EQ(f.parse("2024-03-10 03:00:00"), kInstant + 1800);
  EXPECT_EQ(f.parse("2024-03-10 01:59:59"), kInstant + 1799);
  // Autumn: 01:30 happens twice on 2024-11-03; the earlier (daylight) one is taken.
  EXPECT_EQ(f.parse("2024-11-03 01:30:00"), 1730611800);
}

TEST(DateFormatterTest, ParseRoundTripsAndFractions) {
  DateFormatter f("yyyy-MM-dd HH:mm:ss", TimeZone::china());
  // Besides the epoch and kInstant these are the last second of 1999 in UTC, the start of 2100 and
  // the start of 1969. They are whole seconds, since the pattern has no field that could carry a
  // fraction back.
  for (double t : {0.0, kInstant, 946684799.0, 4102444800.0, -86400.0 * 365}) {
    auto back = f.parse(f.format(t));
    ASSERT_TRUE(back) << t;
    EXPECT_EQ(*back, t);
  }
  // Fractions are cut toward the past, also before 1970.
  EXPECT_EQ(f.format(kInstant + 0.999), "2024-03-10 14:30:00");
  // Half a second before the epoch is rounded down to -1; cutting toward zero would print
  // 1970-01-01 00:00:00.
  EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm:ss", TimeZone::utc()).format(-0.5), "1969-12-31 23:59:59");
  EXPECT_EQ(DateFormatter("yyyyMMddHHmmss", TimeZone::china()).parse("20240310143000"), kInstant);
  // Time fields missing from the pattern are zero, so the result is midnight in China, 14.5 hours
  // before 14:30. The UTC case below is 6.5 hours before 06:30 for the same reason.
  EXPECT_EQ(DateFormatter("yyyyMMdd", TimeZone::china()).parse("20240310"), kInstant - 14.5 * 3600);
  EXPECT_EQ(DateFormatter("yyyy-MM-dd", TimeZone::utc()).parse("2024-03-10"), kInstant - 6.5 * 3600);
  // Fields missing from the pattern come from 1970-01-01.
  EXPECT_EQ(DateFormatter("HH:mm", TimeZone::utc()).parse("09:05"), 9 * 3600 + 5 * 60);
  EXPECT_EQ(DateFormatter("yyyy年MM月dd日", TimeZone::utc()).parse("2024年03月10日"), kInstant - 6.5 * 3600);
}

TEST(DateFormatterTest, ZoneNamesInText) {
  // With the default locale the zone prints as an offset, "GMT+8"; the POSIX locale further down
  // gives the abbreviations EST and EDT.
  DateFormatter withZone("yyyy-MM-dd HH:mm:ss zzz", TimeZone::china());
  EXPECT_EQ(withZone.format(kInstant), "2024-03-10 14:30:00 GMT+8");
  EXPECT_EQ(withZone.parse("2024-03-10 14:30:00 GMT+8"), kInstant);
  EXPECT_EQ(withZone.parse("2024-03-10 06:30:00 GMT"), kInstant);  // the text's zone wins
  DateFormatter posix("yyyy-MM-dd HH:mm:ss zzz", newYork(), DateFormatter::kPosixLocale);
  EXPECT_EQ(posix.format(kInstant), "2024-03-10 01:30:00 EST");
  // 03:30 EDT is 07:30 UTC, one hour after kInstant, although the wall clock moved on by two.
  EXPECT_EQ(posix.parse("2024-03-10 03:30:00 EDT"), kInstant + 3600);
}

// prepare() loads ICU's data on a thread of its own; formatters made meanwhile wait for it.
TEST(DateFormatterTest, FormattersMadeWhilePreparingFormatAsAlways) {
  // The second call must do no harm while the first may still be loading, and the formatters below
  // are made without any explicit wait.
  DateFormatter::prepare();
  DateFormatter::prepare();
  EXPECT_EQ(DateFormatter("yyyy-MM-dd HH:mm", TimeZone::china()).format(kInstant), "2024-03-10 14:30");
  EXPECT_EQ(DateFormatter("EEEE", TimeZone::china()).format(kInstant), "星期日");
}

TEST(DateFormatterTest, BadPatternIsReportedNotFatal) {
  for (const char* pattern : {"yyyy-tt", "yyyy-MM-dd jj"}) {
    DateFormatter bad(pattern, TimeZone::utc());
    EXPECT_FALSE(bad.isValid()) << pattern;
    // A formatter with a refused pattern can still be called: it formats to empty text and parses
    // to nothing, so callers that skip isValid() do not crash.
    EXPECT_EQ(bad.format(kInstant), "") << pattern;
    EXPECT_FALSE(bad.parse("2024-")) << pattern;
  }
  EXPECT_TRUE(DateFormatter("yyyy", TimeZone::utc()).isValid());
  // Letters in quotes are text.
  EXPECT_EQ(DateFormatter("yyyy'tt'", TimeZone::utc()).format(kInstant), "2024tt");
}

TEST(DateFormatterTest, ParseFailures) {
  DateFormatter f("yyyy-MM-dd HH:mm:ss", TimeZone::china());
  // Parsing is strict. Out-of-range fields are not carried over, so 30 February does not turn into
  // 1 March, and trailing text, missing fields and other separators are refused.
  for (const char* bad : {"", "abc", "2024-02-30 10:00:00", "2024-13-01 10:00:00", "2024-03-10 24:30:00",
                          "2024-03-10 14:30:00 extra", "2024-03-10", "2024/03/10 14:30:00"}) {
    EXPECT_FALSE(f.parse(bad)) << bad;
  }
  EXPECT_FALSE(DateFormatter("yyyy-MM-dd", TimeZone::china()).parse("2023-02-29"));
  EXPECT_TRUE(DateFormatter("yyyy-MM-dd", TimeZone::china()).parse("2024-02-29"));
}

TEST(CalendarTest, ComponentsInZones) {
  DateComponents cn = Calendar(TimeZone::china()).components(kInstant);
  // The last three fields are nanosecond, weekday and day of the year. Weekdays count from Sunday
  // as 1, and 10 March 2024 is day 31 + 29 + 10 = 70.
  EXPECT_EQ(cn, (DateComponents{2024, 3, 10, 14, 30, 0, 0, 1, 70}));
  DateComponents ny = Calendar(newYork()).components(kInstant);
  EXPECT_EQ(ny, (DateComponents{2024, 3, 10, 1, 30, 0, 0, 1, 70}));
  // Seven hours before 06:30 is 23:30 on Saturday the 9th, so the day and the weekday change
  // together; the added quarter second comes back as 250000000 nanoseconds.
  DateComponents sat = Calendar(TimeZone::utc()).components(kInstant - 7 * 3600 + 0.25);
  EXPECT_EQ(sat.day, 9);
  EXPECT_EQ(sat.weekday, 7);
  EXPECT_EQ(sat.nanosecond, 250000000);
  EXPECT_EQ(Calendar(TimeZone::utc()).components(1735603200).dayOfYear, 366);  // 2024-12-31
}

TEST(CalendarTest, DateFromComponents) {
  Calendar cn(TimeZone::china());
  EXPECT_EQ(cn.date({2024, 3, 10, 14, 30, 0}), kInstant);
  EXPECT_EQ(cn.date({2024, 2, 29, 0, 0, 0}).has_value(), true);
  // 02:30 does not exist in New York on 2024-03-10; 01:30 exists twice on 2024-11-03.
  Calendar ny(newYork());
  auto skipped = ny.date({2024, 3, 10, 2, 30, 0});
  ASSERT_TRUE(skipped);
  EXPECT_EQ(*skipped, kInstant + 1800);  // 03:00 EDT, the first valid instant
  // 1730611800 is 05:30 UTC, which is 01:30 at the daylight offset of -4 hours. The second 01:30,
  // in standard time, comes 3600 seconds later.
  EXPECT_EQ(ny.date({2024, 11, 3, 1, 30, 0}), 1730611800);
  // Each entry has one field out of range: 29 February in a common year, months 13 and 0, 31
  // April, and hour 24. None may roll over into the next day, month or year.
  for (DateComponents bad : {DateComponents{2023, 2, 29}, DateComponents{2024, 13, 1}, DateComponents{2024, 0, 1},
                             DateComponents{2024, 4, 31}, DateComponents{2024, 1, 1, 24}}) {
    EXPECT_FALSE(cn.date(bad)) << bad.year << "-" << bad.month << "-" << bad.day << " " << bad.hour;
  }
}

TEST(CalendarTest, DayStartsAndDayDifferences) {
  Calendar ny(newYork());
  // Midnight before the jump; the day is 23 hours long.
  double start = ny.startOfDay(kInstant + 12 * 3600);
  EXPECT_EQ(start, kInstant - 6.5 * 3600 + 5 * 3600);  // 2024-03-10 00:00 EST = 05:00 UTC
  EXPECT_EQ(ny.startOfDay(start), start);
  // The next midnight is at -4 hours, 04:00 UTC on the 11th, which is 23 hours after 05:00 UTC on
  // the 10th. Adding a fixed 86400 seconds would overshoot to 01:00.
  EXPECT_EQ(ny.startOfDay(ny.addingDays(start, 1)) - start, 23 * 3600);
  // Where DST starts at midnight, the day begins at 01:00.
  Calendar saoPaulo(*TimeZone::named("America/Sao_Paulo"));
  double dayOfJump = 1541350800;  // 2018-11-04 15:00 UTC
  EXPECT_EQ(fd::DateFormatter("yyyy-MM-dd HH:mm", *TimeZone::named("America/Sao_Paulo"))
                .format(saoPaulo.startOfDay(dayOfJump)),
            "2018-11-04 01:00");

  Calendar cn(TimeZone::china());
  double todayNoon = kInstant - 2.5 * 3600;  // 12:00 in China
  // Noon plus 11 hours 59 minutes is 23:59, still the same day; one minute more is midnight, which
  // belongs to the next.
  EXPECT_TRUE(cn.isSameDay(todayNoon, todayNoon + 11 * 3600 + 59 * 60));
  EXPECT_FALSE(cn.isSameDay(todayNoon, todayNoon + 12 * 3600));
  // The count is of calendar days, not of 24-hour spans: these instants are 12 hours and one
  // second apart, yet a midnight lies between them.
  EXPECT_EQ(cn.daysBetween(todayNoon - 12 * 3600 - 1, todayNoon), 1);  // 23:59:59 yesterday
  EXPECT_EQ(cn.daysBetween(todayNoon, todayNoon - 40 * 86400), -40);
  EXPECT_EQ(ny.daysBetween(start - 1, start), 1);
}

TEST(CalendarTest, AddingDaysAndMonths) {
  Calendar ny(newYork());
  double before = kInstant - 86400 + 5 * 3600;  // 2024-03-09 06:30 EST
  EXPECT_EQ(ny.addingDays(before, 1) - before, 23 * 3600);  // same wall time across the jump
  EXPECT_EQ(ny.addingDays(before, -1), before - 86400);
  Calendar utc(TimeZone::utc());
  double jan31 = *utc.date({2024, 1, 31, 8, 0, 0});
  // A day the target month lacks is pulled back to its last one: 31 January gives 29 February
  // 2024, and 13 months on it gives 28 February 2025. Carrying the surplus over would land in
  // March.
  EXPECT_EQ(utc.components(utc.addingMonths(jan31, 1)), (DateComponents{2024, 2, 29, 8, 0, 0, 0, 5, 60}));
  EXPECT_EQ(utc.components(utc.addingMonths(jan31, 13)).day, 28);
  EXPECT_EQ(utc.components(utc.addingMonths(jan31, -2)).month, 11);
}

}  // namespace
