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

// The day of a time, on the machine's calendar, as "YYYY-MM-DD".
inline std::string localDateText(int64_t ms) {
    const int64_t day = localDayOf(ms);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", static_cast<int>(day / 10000), static_cast<int>(day / 100 % 100),
                  static_cast<int>(day % 100));
    return text;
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
