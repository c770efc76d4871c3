#pragma once

#include <chrono>
#include <cstdint>
#include <ctime>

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

}  // namespace peer
