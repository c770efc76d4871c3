/*
 * Turns dates into texts and back by pattern, and words the distance between a compact time and
 * now in Chinese. The time zone depends on the function: China time, UTC or the formatter's
 * default, so a text has to be read in the zone it was written in. Now is taken from fd::clock()
 * throughout, and a text that cannot be read ends as nullopt or an empty text.
 */
#include "base/IMUtility.h"
#include "foundation/Value.h"

#include "base/DateAdditions.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"
#include "foundation/Text.h"
#include "foundation/TextFormat.h"

namespace {

constexpr const char* kCompactPattern = "yyyyMMddHHmmss";

// The first 14 characters of a compact time, read in the device's zone.
std::optional<double> readCompactTime(std::string_view text) {
    // Anything after the fourteenth unit, such as milliseconds, is ignored; a shorter text never
    // reaches the parser.
    if (fd::utf16Length(text) <= 13)
        return std::nullopt;
    return fd::DateFormatter(kCompactPattern).parse(fd::utf16Substring(text, 0, 14));
}

}  // namespace

const char* IMUtility::patternForDateFormatterStyle(int style) {
    switch (style) {
    case 0: return "yyyy-MM-dd HH:mm:ss";
    case 2: return "HH:mm";
    case 3: return "yyyyMMddHHmmss";
    case 4: return "yyyy-MM-dd HH:mm";
    default: return "yyyy-MM-dd";
    }
}

std::string IMUtility::stringFromDateForDateFormatterStyle(double date, int style) {
    return fd::DateFormatter(patternForDateFormatterStyle(style), fd::TimeZone::china()).format(date);
}

std::optional<double> IMUtility::NSStringDateToNSDateForDateFormatterStyle(std::string_view text, int style) {
    return fd::DateFormatter(patternForDateFormatterStyle(style)).parse(text);
}

std::string IMUtility::generateTimestamp() {
    return fd::DateFormatter(kCompactPattern).format(fd::clock().now());
}

std::string IMUtility::weekWithDate(double date) {
    static const char* const kNames[] = {"星期日", "星期一", "星期二", "星期三", "星期四", "星期五", "星期六"};
    int weekday = fd::Calendar().components(date).weekday;  // 1 is Sunday
    // Maps 1..7 to 0..6; adding 7 keeps the index from going negative if weekday were 0.
    return kNames[(weekday - 1 + 7) % 7];
}

bool IMUtility::isToday(double date) {
    return DateAdditions::isToday(date);
}

bool IMUtility::thisYear(double date) {
    return DateAdditions::isThisYear(date);
}

std::string IMUtility::formatDateOrTime(double date) {
    // Today also lies in this year, so it has to be tested first.
    if (isToday(date))
        return DateAdditions::dateFormatString(date, "HH:mm");
    if (thisYear(date))
        return DateAdditions::dateFormatString(date, "MM-dd");
    return DateAdditions::dateFormatString(date, "yyyy-MM-dd");
}

std::string IMUtility::intervalTimeAgo(std::string_view compactTime) {
    auto date = readCompactTime(compactTime);
    if (!date)
        return {};
    double s = fd::clock().now() - *date;
    if (s < 0)
        return "0分钟前";
    // The limits must rise from step to step, and each quotient is cut: 5400 seconds read as 1
    // hour. A year counts as 365 days.
    if (s < 3600)
        return fd::format("%d分钟前", static_cast<int>(s / 60));
    if (s < 86400)
        return fd::format("%d小时前", static_cast<int>(s / 3600));
    if (s < 31536000)
        return fd::format("%d天前", static_cast<int>(s / 86400));
    return fd::format("%d年前", static_cast<int>(s / 31536000));
}

std::string IMUtility::intervalSinceNow(std::string_view compactTime) {
    auto date = readCompactTime(compactTime);
    if (!date)
        return {};
    double s = *date - fd::clock().now();
    if (s < 0)
        return "0分钟";
    if (s < 3600)
        return fd::format("%d分钟", static_cast<int>(s / 60));
    if (s < 86400) {
        int hours = static_cast<int>(s / 3600);
        // Minutes come from what the whole hours leave: 9000 seconds give 2 hours and (9000 -
        // 7200) / 60 = 30 minutes.
        int minutes = static_cast<int>((s - hours * 3600.0) / 60);
        return minutes < 1 ? fd::format("%d小时", hours) : fd::format("%d小时%d分钟", hours, minutes);
    }
    // From one day on, minutes are dropped, and days are not gathered into years.
    int days = static_cast<int>(s / 86400);
    int hours = static_cast<int>((s - days * 86400.0) / 3600);
    return hours < 1 ? fd::format("%d天", days) : fd::format("%d天%d小时", days, hours);
}

std::optional<double> IMUtility::convertToDate(const fd::Value& value) {
    if (value.is_null())
        return std::nullopt;
    std::string text = convertToString(value);
    size_t length = fd::utf16Length(text);
    if (length < 8)
        return fd::clock().now();
    // The length alone picks the pattern. Lengths without a pattern of their own keep only the
    // day: the 12 characters "201512011230" are cut to "20151201".
    const char* pattern = "yyyyMMdd";
    if (length >= 16)
        pattern = "yyyy-MM-dd HH:mm:ss";
    else if (length == 10)
        pattern = "yyyy-MM-dd";
    else if (length == 14)
        pattern = kCompactPattern;
    else
        text = fd::utf16Substring(text, 0, 8);
    return fd::DateFormatter(pattern, fd::TimeZone::china()).parse(text);
}

std::optional<double> IMUtility::convertToDateForDateFormatter(const fd::Value& value, std::string_view pattern) {
    if (value.is_null())
        return std::nullopt;
    std::string text = convertToString(value);
    // The pattern's length stands for the text's, which holds only for fixed-width fields without
    // quoted literals: "M/d" would cut "12/25" to "12/".
    size_t length = fd::utf16Length(pattern);
    if (fd::utf16Length(text) < length)
        return fd::clock().now();
    return fd::DateFormatter(std::string(pattern), fd::TimeZone::utc()).parse(fd::utf16Substring(text, 0, length));
}
