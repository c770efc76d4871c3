#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace peer {

// The login tickets the passport issued in this run: "UID=<uid>&TK=<32 hex digits>", the token
// 128 random bits from OpenSSL. A ticket names its holder only when it was issued to exactly that
// account; the newest kKeptPerAccount tickets of an account stay good. Thread-safe.
class TicketBook {
public:
    static constexpr size_t kKeptPerAccount = 8;

    // A new ticket for the account; empty when no random bits could be had.
    std::string issue(uint64_t uid);
    // The account `ticket` was issued to; nothing for a ticket never issued or no longer kept.
    std::optional<uint64_t> holderOf(const std::string& ticket) const;
    // The ticket issued last to the account; empty if none.
    std::string lastOf(uint64_t uid) const;

private:
    mutable std::mutex mutex_;
    std::map<uint64_t, std::deque<std::string>> issued_;  // newest last
};

}  // namespace peer
