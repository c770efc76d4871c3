#include "base/DateAdditions.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/TextFormat.h"

#include <cmath>
#include <optional>
#include <unordered_map>

namespace {

std::string logText(double t) {
    return fd::DateFormatter("yyyy-MM-dd HH:mm:ss Z", fd::TimeZone::utc(), fd::DateFormatter::kPosixLocale).format(t);
}

struct Days {
    double today;
    double yesterday;
};

// Today's and yesterday's starts in the device's zone, written to the debug log.
Days todayAndYesterday(const fd::Calendar& calendar) {
    Days days;
    days.today = calendar.startOfDay(fd::clock().now());
    days.yesterday = calendar.addingDays(days.today, -1);
    FD_LOG("today = %s", logText(days.today).c_str());
    FD_LOG("yesterday = %s", logText(days.yesterday).c_str());
    return days;
}

// The device zone's formatter for a pattern, kept one a thread: a feed page's rows format and
// read several dates each, and making a formatter costs far more than using it.
const fd::DateFormatter& keptFormatter(const std::string& pattern) {
    thread_local std::unordered_map<std::string, fd::DateFormatter> kept;
    const fd::TimeZone zone = fd::TimeZone::device();
    auto it = kept.find(pattern);
    if (it != kept.end() && it->second.timeZone() == zone) return it->second;
    if (kept.size() >= 32) kept.clear();
    return kept.insert_or_assign(pattern, fd::DateFormatter(pattern, zone)).first->second;
}

// The device zone's calendar, kept one a thread as the formatters are.
const fd::Calendar& keptCalendar() {
    thread_local std::optional<fd::Calendar> kept;
    const fd::TimeZone zone = fd::TimeZone::device();
    if (!kept || !(kept->timeZone() == zone)) kept.emplace(zone);
    return *kept;
}

}  // namespace

std::string DateAdditions::dateFormatString(double date, const std::string& pattern) {
    return keptFormatter(pattern).format(date);
}

std::string DateAdditions::dateFormatMsgString(double date) {
    const fd::Calendar& calendar = keptCalendar();
    Days days = todayAndYesterday(calendar);
    double day = calendar.startOfDay(date);
    if (day == days.today)
        return "今天 " + dateFormatString(date, "HH:mm");
    if (day == days.yesterday)
        return "昨天 " + dateFormatString(date, "HH:mm");
    return dateFormatString(date, "MM-dd HH:mm");
}

std::string DateAdditions::simpleTimeFormatMsgString(double date) {
    const fd::Calendar& calendar = keptCalendar();
    Days days = todayAndYesterday(calendar);
    double day = calendar.startOfDay(date);
    if (day == days.today)
        return dateFormatString(date, "HH:mm");
    if (day == days.yesterday)
        return "昨天";
    return dateFormatString(date, "MM-dd");
}

std::string DateAdditions::detailTimeFormatFriendString(double date) {
    double day = keptCalendar().startOfDay(date);
    Delta delta = deltaWithNow(date);
    // Four days back and more is neither today nor yesterday in any zone: the calendar need not
    // be asked.
    if (delta.hours > 95) return dateFormatString(day, delta.hours > 8759 ? "yyyy年MM月dd日" : "MM月dd日");
    if (isToday(day)) {
        if (delta.hours <= 0)
            return delta.minutes <= 0 ? "刚刚" : fd::format("%ld分钟前", static_cast<long>(delta.minutes));
        return fd::format("%ld小时前", static_cast<long>(delta.hours));
    }
    if (isYesterday(day))
        return "昨天";
    if (delta.hours <= 71)
        return "2天前";
    if (delta.hours <= 95)
        return "3天前";
    return dateFormatString(day, delta.hours > 8759 ? "yyyy年MM月dd日" : "MM月dd日");
}

std::string DateAdditions::detailTimeFormatMsgString(double date) {
    return detailTimeFormatFriendString(date);
}

bool DateAdditions::nowDateIsToday(double date) {
    const fd::Calendar& calendar = keptCalendar();
    return calendar.startOfDay(date) == calendar.startOfDay(fd::clock().now());
}

bool DateAdditions::isThisYear(double date) {
    const fd::Calendar& calendar = keptCalendar();
    return calendar.components(date).year == calendar.components(fd::clock().now()).year;
}

// Counted on the dates themselves: each lies in the day its midnight (dateWithYMD) starts.
bool DateAdditions::isYesterday(double date) { return keptCalendar().daysBetween(date, fd::clock().now()) == 1; }

double DateAdditions::dateWithYMD(double date) {
    const fd::DateFormatter& formatter = keptFormatter("yyyy-MM-dd");
    if (auto day = formatter.parse(formatter.format(date)))
        return *day;
    return keptCalendar().startOfDay(date);  // a day whose midnight a clock change skipped
}

DateAdditions::Delta DateAdditions::deltaWithNow(double date) {
    // Whole seconds, cut toward zero like calendar components.
    auto total = static_cast<int64_t>(std::trunc(fd::clock().now() - date));
    Delta delta;
    delta.hours = total / 3600;
    delta.minutes = total % 3600 / 60;
    delta.seconds = total % 60;
    return delta;
}

double DateAdditions::setNullDate(std::optional<double> date) {
    return date.value_or(0.0);
}

bool DateAdditions::isToday(double date) {
    const fd::Calendar& calendar = keptCalendar();
    auto a = calendar.components(date), b = calendar.components(fd::clock().now());
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool DateAdditions::thisYear(double date) {
    return isThisYear(date);
}

DateAdditions::Delta DateAdditions::deltaFromNow(double date) {
    return deltaWithNow(date);
}

std::string DateAdditions::dateWithYMdHm(double date) {
    return dateFormatString(date, "yyyy-MM-dd HH:mm");
}

std::string DateAdditions::dateWithMD(double date) {
    return dateFormatString(date, "MM-dd");
}

std::string DateAdditions::dateWithHourMin(double date) {
    return dateFormatString(date, "HH:mm");
}

std::string DateAdditions::dateWithMDHourMin(double date) {
    return dateFormatString(date, "MM-dd HH:mm");
}
