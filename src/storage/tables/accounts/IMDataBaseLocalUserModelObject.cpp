/*
 * Interprets two packed text settings of the local user: reserve1 as a decimal number whose bits
 * are sound flags per industry, and donotdisturbtime as state|start|end. The setters rewrite only
 * their own part of the text in memory; storing it is a separate step. Whether a message may sound
 * now is decided by turning the local time into a minute of the day and comparing it with the two
 * times.
 */
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"

#include <cstdlib>
#include <optional>
#include <vector>

namespace {
// Gives at least one part, even for empty text, so callers may read parts[0] without a check.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) break;
        start = pos + 1;
    }
    return parts;
}
}  // namespace

bool IMDataBaseLocalUserModelObject::visterSoundIsOpenedWithIndystryId(int64_t industryId) const {
    if (industryId < 0 || industryId > 4) return false;
    unsigned long flags = std::strtoul(reserve1.value_or("0").c_str(), nullptr, 10);
    // The default 29 is 16 + 8 + 4 + 1, so industries 0, 2, 3 and 4 are on and 1 is off.
    return (flags & (1UL << industryId)) != 0;
}

void IMDataBaseLocalUserModelObject::setVisterSoundFlagWithIndustryId(bool on, int64_t industryId) {
    if (industryId < 0 || industryId > 4) return;
    unsigned long flags = std::strtoul(reserve1.value_or("0").c_str(), nullptr, 10);
    if (on) {
        flags |= 1UL << industryId;
    } else {
        flags &= ~(1UL << industryId);
    }
    reserve1 = std::to_string(flags);
}

bool IMDataBaseLocalUserModelObject::donotDisturbtimeState() const {
    auto parts = split(donotdisturbtime.value_or(""), '|');
    return std::atoi(parts[0].c_str()) == 1;
}

void IMDataBaseLocalUserModelObject::setDonotDisturbtimeState(bool on) {
    const std::string text = donotdisturbtime.value_or("");
    size_t bar = text.find('|');
    // Keeps the bar and both times: 1|22:00|08:00 turned off becomes -1|22:00|08:00.
    std::string rest = bar == std::string::npos ? std::string() : text.substr(bar);
    donotdisturbtime = std::string(on ? "1" : "-1") + rest;
}

int IMDataBaseLocalUserModelObject::stringToTimeInt(const std::string& hhmm) {
    size_t colon = hhmm.find(':');
    int hours = std::atoi(hhmm.substr(0, colon).c_str());
    int minutes = colon == std::string::npos ? 0 : std::atoi(hhmm.substr(colon + 1).c_str());
    return hours * 60 + minutes;
}

PhoneSate IMDataBaseLocalUserModelObject::phoneStateAtMinute(int minuteOfDay) const {
    auto parts = split(donotdisturbtime.value_or(""), '|');
    if (parts[0] == "-1") return {isopensound, isopenvibrate};
    // A text not of the form state|HH:mm|HH:mm keeps the switches as they are.
    if (parts.size() < 3) return {isopensound, isopenvibrate};
    int start = stringToTimeInt(parts[1]);
    int end = stringToTimeInt(parts[2]);
    // With 22:00 and 08:00 the limits are 1320 and 480: minute 720 keeps the switches, while 1380,
    // 300 and the limits themselves are silent.
    if (minuteOfDay > end && minuteOfDay < start) return {isopensound, isopenvibrate};
    return {false, false};
}

PhoneSate IMDataBaseLocalUserModelObject::currentPhoneState() const {
    // Asked at every message that arrives: making the formatter costs far more than formatting,
    // so each thread keeps one, made again when the device's zone changes.
    thread_local std::optional<fd::DateFormatter> formatter;
    const fd::TimeZone zone = fd::TimeZone::device();
    if (!formatter || !(formatter->timeZone() == zone)) formatter.emplace("HH:mm", zone);
    return phoneStateAtMinute(stringToTimeInt(formatter->format(fd::clock().now())));
}
