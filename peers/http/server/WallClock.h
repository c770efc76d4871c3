#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

namespace peer {

// Milliseconds since the epoch on the system clock.
inline int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The day of a time, on the machine's calendar, as yyyymmdd.
inline int64_t localDayOf(int64_t ms) {
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    return (local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday;
}

// The day of a time, on the machine's calendar, as "yyyy-mm-dd".
inline std::string localDateOf(int64_t ms) {
    const time_t seconds = static_cast<time_t>(ms / 1000);
    tm local{};
    localtime_r(&seconds, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// The start of a "yyyy-mm-dd" day on the machine's calendar (ms since 1970); 0 for other text.
inline int64_t localMidnightOf(const std::string& date) {
    tm local{};
    char rest = 0;
    if (std::sscanf(date.c_str(), "%4d-%2d-%2d%c", &local.tm_year, &local.tm_mon, &local.tm_mday, &rest) != 3) return 0;
    local.tm_year -= 1900;
    local.tm_mon -= 1;
    local.tm_isdst = -1;
    const time_t seconds = mktime(&local);
    return seconds == static_cast<time_t>(-1) ? 0 : static_cast<int64_t>(seconds) * 1000;
}

// The times of `count` samples made in a home first started at `firstStart`, oldest first: a
// millisecond apart from the first start on, so they sort below what came later (with no first
// start, 0: ending at `now`).
inline std::vector<int64_t> sampleTimes(int64_t firstStart, int64_t now, size_t count) {
    std::vector<int64_t> times;
    const int64_t steps = static_cast<int64_t>(count);
    if (firstStart <= 0) firstStart = now - (steps - 1);
    for (int64_t k = 0; k < steps; ++k) times.push_back(firstStart + k);
    return times;
}

}  // namespace peer
