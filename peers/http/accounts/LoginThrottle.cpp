#include "peers/http/accounts/LoginThrottle.h"

#include <algorithm>

namespace peer {

bool LoginThrottle::begin(uint64_t uid, int64_t nowMs) {
    Tries& tries = tries_[uid];
    if (nowMs < tries.notBeforeMs) return false;
    ++tries.wrong;
    if (tries.wrong >= kFreeTries) {
        const int doublings = std::min(tries.wrong - kFreeTries, 20);
        tries.notBeforeMs = nowMs + std::min(kFirstWaitMs << doublings, kLongestWaitMs);
    }
    return true;
}

void LoginThrottle::right(uint64_t uid) { tries_.erase(uid); }

}  // namespace peer
