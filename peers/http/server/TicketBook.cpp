/*
 * Issues login tickets and recognises them by comparing the whole text with those kept for the
 * account. The number inside a ticket only selects which list to search and proves nothing by
 * itself. One mutex guards the lists.
 */
#include "peers/http/server/TicketBook.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdlib>

namespace peer {

std::string TicketBook::issue(uint64_t uid) {
    unsigned char bits[16];
    if (RAND_bytes(bits, sizeof bits) != 1) return {};
    static const char* digits = "0123456789abcdef";
    std::string token;
    for (const unsigned char byte : bits) {
        token.push_back(digits[byte >> 4]);
        token.push_back(digits[byte & 0xf]);
    }
    std::string ticket = "UID=" + std::to_string(uid) + "&TK=" + token;
    std::lock_guard lock(mutex_);
    auto& kept = issued_[uid];
    // Added at the back and trimmed from the front, so a ninth ticket pushes out the oldest.
    kept.push_back(ticket);
    while (kept.size() > kKeptPerAccount) kept.pop_front();
    return ticket;
}

std::optional<uint64_t> TicketBook::holderOf(const std::string& ticket) const {
    if (ticket.rfind("UID=", 0) != 0) return std::nullopt;
    const size_t digitsEnd = ticket.find_first_not_of("0123456789", 4);
    // The digits start at index 4 and the largest uint64_t has 20, so they end at 24 at the
    // latest; npos means nothing follows them.
    if (digitsEnd == 4 || digitsEnd == std::string::npos || digitsEnd > 24) return std::nullopt;
    const uint64_t uid = std::strtoull(ticket.c_str() + 4, nullptr, 10);
    std::lock_guard lock(mutex_);
    auto it = issued_.find(uid);
    if (it == issued_.end()) return std::nullopt;
    // CRYPTO_memcmp takes the same time wherever the bytes differ, and reads the given length from
    // both sides, so sizes are matched first.
    for (const auto& kept : it->second)
        if (kept.size() == ticket.size() && CRYPTO_memcmp(kept.data(), ticket.data(), kept.size()) == 0) return uid;
    return std::nullopt;
}

std::string TicketBook::lastOf(uint64_t uid) const {
    std::lock_guard lock(mutex_);
    auto it = issued_.find(uid);
    return it == issued_.end() || it->second.empty() ? std::string() : it->second.back();
}

}  // namespace peer
