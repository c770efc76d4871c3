#pragma once

#include "foundation/Text.h"

#include <cstddef>
#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace peer {

// The lengths the passport's forms take: a phone of 11 digits beginning with 1, a password of 6
// to 16 characters (UTF-16 units, as the app counts them), and an enciphered password of what
// the key holds, one block of 128 bytes in hex.
inline constexpr size_t kPhoneDigits = 11;
inline constexpr size_t kShortestPassword = 6;
inline constexpr size_t kLongestPassword = 16;
inline constexpr size_t kLongestEncipheredPassword = 256;
// A passport form has a handful of fields.
inline constexpr size_t kMostFormFields = 16;
// What a service keeps of the requests it took, for those who look: the newest only.
inline constexpr size_t kNewestRequestsKept = 64;

inline bool isPhoneNumber(const std::string& phone) {
    if (phone.size() != kPhoneDigits || phone[0] != '1') return false;
    for (char c : phone)
        if (c < '0' || c > '9') return false;
    return true;
}

inline bool isPasswordLength(const std::string& password) {
    if (password.size() > 4 * kLongestPassword || !fd::isValidUtf8(password)) return false;
    const size_t units = fd::utf16Length(password);
    return units >= kShortestPassword && units <= kLongestPassword;
}

// Adds `item` to `kept`, dropping the oldest past `most`.
template <class T>
void keepNewest(std::deque<T>& kept, T item, size_t most = kNewestRequestsKept) {
    kept.push_back(std::move(item));
    while (kept.size() > most) kept.pop_front();
}

template <class T>
std::vector<T> listOf(const std::deque<T>& kept) {
    return std::vector<T>(kept.begin(), kept.end());
}

}  // namespace peer
