/*
 * Checks how dates become Chinese texts, how days and intervals are told apart, and how texts are
 * read back as dates. A date is a double of seconds since 1970. The fixture replaces the two
 * global inputs the helpers depend on, the clock and the device's zone, while test dates are built
 * from China wall time. A test can therefore switch the zone and see whether a helper follows it.
 * Now has to be set before calling a helper that compares with it.
 */
#include "base/DateAdditions.h"
#include "foundation/Value.h"
#include "base/IMUtility.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/ManualClock.h"
#include "foundation/TimeZone.h"

#include <gtest/gtest.h>

namespace {

// Dates in China time; the device's zone is China unless a test changes it.
class DateHelpers : public ::testing::Test {
protected:
    // Zone and clock are global to the process, so each test starts from the same pair and
    // TearDown has to undo both.
    void SetUp() override {
        fd::TimeZone::setDevice(fd::TimeZone::china());
        clock_ = fd::ManualClock::install();
    }
    void TearDown() override {
        fd::setClock(nullptr);
        fd::TimeZone::setDevice(std::nullopt);
    }

    // Reads the fields as China time even after a test has moved the device to UTC. The result is
    // dereferenced unchecked, so pass only fields that make a real date.
    static double at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
        fd::DateComponents c;
        c.year = y, c.month = mo, c.day = d, c.hour = h, c.minute = mi, c.second = s;
        return *fd::Calendar(fd::TimeZone::china()).date(c);
    }
    void setNow(double t) { clock_->set(t); }

    std::shared_ptr<fd::ManualClock> clock_;
};

}  // namespace

// Half past midnight on New Year's Day puts yesterday in another month and year. The list text has
// the time alone for today and the day alone otherwise. Neither text shows a year: 30 December
// 2023 reads 12-30.
TEST_F(DateHelpers, ChatAndListTextsAcrossMidnightAndNewYear) {
    setNow(at(2024, 1, 1, 0, 30));
    const struct {
        double date;
        const char* chat;
        const char* list;
    } cases[] = {
        {at(2024, 1, 1, 0, 20), "今天 00:20", "00:20"},
        {at(2024, 1, 1, 0, 0), "今天 00:00", "00:00"},
        {at(2023, 12, 31, 23, 59), "昨天 23:59", "昨天"},
        {at(2023, 12, 31, 0, 0), "昨天 00:00", "昨天"},
        {at(2023, 12, 30, 23, 59), "12-30 23:59", "12-30"},
        {at(2023, 12, 29, 9, 5), "12-29 09:05", "12-29"},
        {at(2024, 1, 1, 9, 5), "今天 09:05", "09:05"},  // later today
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateAdditions::dateFormatMsgString(c.date), c.chat) << c.chat;
        EXPECT_EQ(DateAdditions::simpleTimeFormatMsgString(c.date), c.list) << c.chat;
    }
}

TEST_F(DateHelpers, TextsFollowTheDeviceZone) {
    setNow(at(2024, 3, 10, 7, 0));  // 23:00 the day before in UTC
    double date = at(2024, 3, 10, 6, 0);
    EXPECT_EQ(DateAdditions::dateFormatMsgString(date), "今天 06:00");
    // The instants stay and only the zone moves. Now becomes 23:00 on 9 March and the date 22:00,
    // still today, while 06:00 on 9 March in China becomes 22:00 on the 8th, yesterday.
    fd::TimeZone::setDevice(fd::TimeZone::utc());
    EXPECT_EQ(DateAdditions::dateFormatMsgString(date), "今天 22:00");
    EXPECT_EQ(DateAdditions::dateFormatMsgString(at(2024, 3, 9, 6, 0)), "昨天 22:00");
    // Yesterday in China, today in UTC: the day is told in the zone the text is written in.
    EXPECT_EQ(DateAdditions::dateFormatMsgString(at(2024, 3, 9, 23, 30)), "今天 15:30");
}

TEST_F(DateHelpers, RelativeTimeTexts) {
    setNow(at(2024, 3, 10, 15, 0));
    const double now = at(2024, 3, 10, 15, 0);
    // The calendar day goes before elapsed time: 00:00 on 9 March is 39 hours ago and still
    // yesterday, while midnight today counts as 15 hours. Older dates count whole days, so 80
    // hours gives 3. From 96 hours on the month and day are shown, with the year added if it is
    // another one.
    const std::pair<double, const char*> cases[] = {
        {now - 30, "刚刚"},
        {now, "刚刚"},
        {now - 5 * 60, "5分钟前"},
        {now - 59 * 60 - 59, "59分钟前"},
        {now - 3 * 3600, "3小时前"},
        {at(2024, 3, 10, 0, 0), "15小时前"},
        {at(2024, 3, 9, 20, 0), "昨天"},
        {at(2024, 3, 9, 0, 0), "昨天"},
        {now - 50 * 3600, "2天前"},
        {now - 80 * 3600, "3天前"},
        {now - 95 * 3600 - 3599, "3天前"},
        {now - 96 * 3600, "03月06日"},
        {now - 10 * 86400, "02月29日"},
        {now - 400 * 86400, "2023年02月04日"},
        {at(2024, 3, 10, 18, 0), "刚刚"},  // later today
    };
    for (const auto& [date, text] : cases) {
        EXPECT_EQ(DateAdditions::detailTimeFormatFriendString(date), text) << text;
        EXPECT_EQ(DateAdditions::detailTimeFormatMsgString(date), text) << text;
    }
    // Forty minutes ago, but before midnight: yesterday.
    setNow(at(2024, 1, 1, 0, 30));
    EXPECT_EQ(DateAdditions::detailTimeFormatFriendString(at(2023, 12, 31, 23, 50)), "昨天");
}

TEST_F(DateHelpers, DayTestsAndDelta) {
    setNow(at(2024, 1, 1, 0, 30));
    EXPECT_TRUE(DateAdditions::nowDateIsToday(at(2024, 1, 1, 23, 59)));
    EXPECT_FALSE(DateAdditions::nowDateIsToday(at(2023, 12, 31, 23, 59)));
    EXPECT_TRUE(DateAdditions::isYesterday(at(2023, 12, 31, 0, 0)));
    EXPECT_TRUE(DateAdditions::isYesterday(at(2023, 12, 31, 23, 59, 59)));
    EXPECT_FALSE(DateAdditions::isYesterday(at(2023, 12, 30, 23, 59)));
    EXPECT_FALSE(DateAdditions::isYesterday(at(2024, 1, 1, 0, 0)));
    EXPECT_FALSE(DateAdditions::isThisYear(at(2023, 12, 31, 23, 59)));
    EXPECT_TRUE(DateAdditions::thisYear(at(2024, 12, 31)));
    EXPECT_EQ(DateAdditions::dateWithYMD(at(2023, 12, 31, 23, 59, 59)), at(2023, 12, 31));

    EXPECT_TRUE(IMUtility::isToday(at(2024, 1, 1, 0, 10)));
    EXPECT_FALSE(IMUtility::thisYear(at(2023, 12, 31, 23, 0)));
    // Three forms: the time for today, month and day for another day of this year, the full date
    // for another year. 31 December is yesterday here and still gets the full date.
    EXPECT_EQ(IMUtility::formatDateOrTime(at(2024, 1, 1, 0, 10)), "00:10");
    EXPECT_EQ(IMUtility::formatDateOrTime(at(2024, 6, 5, 8, 0)), "06-05");
    EXPECT_EQ(IMUtility::formatDateOrTime(at(2023, 12, 31, 23, 0)), "2023-12-31");

    auto delta = DateAdditions::deltaWithNow(at(2024, 1, 1, 0, 30) - (26 * 3600 + 5 * 60 + 7));
    // Hours are a running total and don't wrap into days at 24. For a date ahead each part carries
    // the sign: 75 minutes to come gives -1 and -15.
    EXPECT_EQ(delta.hours, 26);
    EXPECT_EQ(delta.minutes, 5);
    EXPECT_EQ(delta.seconds, 7);
    auto ahead = DateAdditions::deltaFromNow(at(2024, 1, 1, 1, 45));
    EXPECT_EQ(ahead.hours, -1);
    EXPECT_EQ(ahead.minutes, -15);

    EXPECT_EQ(DateAdditions::setNullDate(std::nullopt), 0.0);
    // A lacking date becomes zero, so it sorts before later ones.
    EXPECT_LT(DateAdditions::setNullDate(std::nullopt), DateAdditions::setNullDate(1.0));
    EXPECT_EQ(DateAdditions::setNullDate(5.0), 5.0);

    double date = at(2024, 3, 7, 9, 5);
    EXPECT_EQ(DateAdditions::dateWithYMdHm(date), "2024-03-07 09:05");
    EXPECT_EQ(DateAdditions::dateWithMD(date), "03-07");
    EXPECT_EQ(DateAdditions::dateWithHourMin(date), "09:05");
    EXPECT_EQ(DateAdditions::dateWithMDHourMin(date), "03-07 09:05");
    EXPECT_EQ(DateAdditions::dateFormatString(date, "yyyy年MM月dd日 EEEE"), "2024年03月07日 星期四");
}

TEST_F(DateHelpers, StylesAndWeekdays) {
    double date = at(2024, 3, 10, 15, 4, 5);
    fd::TimeZone::setDevice(fd::TimeZone::utc());  // styles format in China time whatever the device's zone
    const std::pair<int, const char*> styles[] = {
        {0, "2024-03-10 15:04:05"}, {1, "2024-03-10"}, {2, "15:04"}, {3, "20240310150405"},
        {4, "2024-03-10 15:04"},    {5, "2024-03-10"}, {-1, "2024-03-10"},
    };
    for (const auto& [style, text] : styles)
        EXPECT_EQ(IMUtility::stringFromDateForDateFormatterStyle(date, style), text) << style;

    // Reading uses the device's zone.
    EXPECT_EQ(IMUtility::NSStringDateToNSDateForDateFormatterStyle("2024-03-10", 1), date - 15 * 3600 - 4 * 60 - 5 + 8 * 3600);
    EXPECT_FALSE(IMUtility::NSStringDateToNSDateForDateFormatterStyle("2024/03/10", 1));

    fd::TimeZone::setDevice(fd::TimeZone::china());
    const std::pair<double, const char*> weekdays[] = {
        {at(2024, 3, 10), "星期日"}, {at(2024, 3, 11), "星期一"}, {at(2024, 3, 13), "星期三"}, {at(2024, 3, 16), "星期六"},
    };
    for (const auto& [d, name] : weekdays)
        EXPECT_EQ(IMUtility::weekWithDate(d), name) << name;

    setNow(date);
    EXPECT_EQ(IMUtility::generateTimestamp(), "20240310150405");
}

TEST_F(DateHelpers, IntervalTexts) {
    setNow(at(2024, 3, 10, 15, 0));
    // Only the largest whole unit is shown, rounded down, so 90 seconds give 1 minute. A future
    // time counts as 0 minutes, and a short or unreadable text gives an empty string.
    const std::pair<const char*, const char*> ago[] = {
        {"20240310145830", "1分钟前"},      // 90 s
        {"20240310145959", "0分钟前"},
        {"20240310130000", "2小时前"},
        {"20240309140000", "1天前"},        // 25 hours
        {"20230310150000", "1年前"},        // 366 days (a leap year between)
        {"20240310160000", "0分钟前"},      // the future
        {"20240310145830123", "1分钟前"},  // only the first 14 characters count
        {"2024031014583", ""},              // 13 characters
        {"", ""},
        {"abcdefghijklmn", ""},             // does not read
    };
    for (const auto& [text, expected] : ago)
        EXPECT_EQ(IMUtility::intervalTimeAgo(text), expected) << text;

    // At most two units appear, and a zero second one is left out. Minutes are dropped once there
    // is a day: 24 hours 20 minutes gives one day, 29 hours one day and five hours.
    const std::pair<const char*, const char*> until[] = {
        {"20240310173000", "2小时30分钟"},
        {"20240310160000", "1小时"},
        {"20240311152000", "1天"},
        {"20240311200000", "1天5小时"},
        {"20240310151000", "10分钟"},
        {"20240310140000", "0分钟"},
        {"2024031014583", ""},
    };
    for (const auto& [text, expected] : until)
        EXPECT_EQ(IMUtility::intervalSinceNow(text), expected) << text;
}

TEST_F(DateHelpers, ConvertToDateByLength) {
    setNow(at(2024, 3, 10, 15, 0));
    fd::TimeZone::setDevice(fd::TimeZone::utc());  // texts are read in China time regardless
    const double day = at(2024, 3, 10);
    // The length chooses the pattern: 8 digits, 10 with dashes, 14 digits, or 19 with dashes and
    // colons. Too short a text means now, but null or a fitting length that does not read gives no
    // date.
    EXPECT_EQ(IMUtility::convertToDate("20240310"), day);
    EXPECT_EQ(IMUtility::convertToDate("2024-03-10"), day);
    EXPECT_EQ(IMUtility::convertToDate(20240310), day);
    EXPECT_EQ(IMUtility::convertToDate("202403101500"), day);  // 12 characters: the first 8
    EXPECT_EQ(IMUtility::convertToDate("20240310150405"), at(2024, 3, 10, 15, 4, 5));
    EXPECT_EQ(IMUtility::convertToDate("2024-03-10 15:04:05"), at(2024, 3, 10, 15, 4, 5));
    EXPECT_EQ(IMUtility::convertToDate("short"), at(2024, 3, 10, 15, 0));  // now
    EXPECT_FALSE(IMUtility::convertToDate(nullptr));
    EXPECT_FALSE(IMUtility::convertToDate("2024-13-45"));
    EXPECT_FALSE(IMUtility::convertToDate("2024-03-10 15:04"));  // 16 characters, not the full pattern

    // Unlike convertToDate this reads in the device's zone, UTC here, so the value lies eight
    // hours after day. Text beyond the pattern's length is ignored, and text shorter than the
    // pattern gives now.
    EXPECT_EQ(IMUtility::convertToDateForDateFormatter("2024-03-10 trailing", "yyyy-MM-dd"), 1710028800.0);
    EXPECT_EQ(IMUtility::convertToDateForDateFormatter("2024", "yyyy-MM-dd"), at(2024, 3, 10, 15, 0));
    EXPECT_FALSE(IMUtility::convertToDateForDateFormatter("xxxx-xx-xx", "yyyy-MM-dd"));
    EXPECT_FALSE(IMUtility::convertToDateForDateFormatter(nullptr, "yyyy-MM-dd"));
}
