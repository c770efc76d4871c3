#pragma once

#include <chrono>
#include <cstdint>

namespace peer {

// Milliseconds since the epoch on the system clock.
inline int64_t systemNowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace peer
