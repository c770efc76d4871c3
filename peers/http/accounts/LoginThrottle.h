#pragma once

#include <cstdint>
#include <map>

namespace peer {

// Tries at accounts' passwords. An account's first kFreeTries wrong tries in a row cost nothing;
// after them its next try waits kFirstWaitMs, each further wrong one doubling the wait up to
// kLongestWaitMs; a right one clears the count. A try counts as wrong from its start until it
// proves right, so tries made at once count as well. Other accounts' tries are never held.
// Not thread-safe: its owner's lock guards it.
class LoginThrottle {
public:
    static constexpr int kFreeTries = 3;
    static constexpr int64_t kFirstWaitMs = 1000;
    static constexpr int64_t kLongestWaitMs = 15 * 60 * 1000;

    // Whether a try at the account's password may be checked at `nowMs`; when it may, it counts
    // as wrong until right() is called.
    bool begin(uint64_t uid, int64_t nowMs);
    void right(uint64_t uid);

private:
    struct Tries {
        int wrong = 0;
        int64_t notBeforeMs = 0;
    };
    std::map<uint64_t, Tries> tries_;
};

}  // namespace peer
