#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Helpers on dates (seconds since 1970): texts in the device's zone, the short time texts
// that lists show beside messages and posts, and day comparisons with "now" from fd::clock().
class DateAdditions {
public:
    struct Delta {
        int64_t hours = 0;  // may exceed 23
        int64_t minutes = 0;
        int64_t seconds = 0;
    };

    // The date in a Unicode date pattern ("yyyy-MM-dd HH:mm").
    static std::string dateFormatString(double date, const std::string& pattern);
    // Chat time: "今天 HH:mm", "昨天 HH:mm", else "MM-dd HH:mm".
    static std::string dateFormatMsgString(double date);
    // List time: "HH:mm" today, "昨天", else "MM-dd".
    static std::string simpleTimeFormatMsgString(double date);
    // Relative time: "刚刚", "5分钟前", "3小时前", "昨天", "2天前", "3天前", "MM月dd日", "yyyy年MM月dd日".
    static std::string detailTimeFormatFriendString(double date);
    static std::string detailTimeFormatMsgString(double date);
    static bool nowDateIsToday(double date);
    static bool isThisYear(double date);
    // Exactly one calendar day between the date's day and today.
    static bool isYesterday(double date);
    // 00:00 of the date's day.
    static double dateWithYMD(double date);
    // Hours, minutes and seconds from the date to now (negative for a future date).
    static Delta deltaWithNow(double date);

    // The date, or 1 January 1970 00:00 UTC when there is none (sorts first).
    static double setNullDate(std::optional<double> date);
    static bool isToday(double date);
    static bool thisYear(double date);
    static Delta deltaFromNow(double date);
    static std::string dateWithYMdHm(double date);      // "yyyy-MM-dd HH:mm"
    static std::string dateWithMD(double date);         // "MM-dd"
    static std::string dateWithHourMin(double date);    // "HH:mm"
    static std::string dateWithMDHourMin(double date);  // "MM-dd HH:mm"
};
