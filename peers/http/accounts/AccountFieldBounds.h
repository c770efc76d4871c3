#pragma once

#include "foundation/Text.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <initializer_list>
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
// What the other fields hold at most: a device identifier (a random text the app keeps), a picture
// or SMS code, its key or a recovery token (a few letters), a social platform's open id or access
// token; any field else, and a field's name, no more than an enciphered password.
inline constexpr size_t kLongestDeviceId = 128;
inline constexpr size_t kLongestCode = 64;
inline constexpr size_t kLongestOpenId = 128;
inline constexpr size_t kLongestFieldName = 64;
inline constexpr size_t kLongestField = kLongestEncipheredPassword;
// The bound of a field the route checks itself, refusing with an answer of its own.
inline constexpr size_t kCheckedByTheRoute = SIZE_MAX;

using FormFields = std::vector<std::pair<std::string, std::string>>;
using FieldBounds = std::initializer_list<std::pair<const char*, size_t>>;

// Whether a form (or a query) has at most kMostFormFields fields, each name within
// kLongestFieldName and each value within its bound: the bound `bounds` gives its name, else
// kLongestField. A request past them is refused whole, so what a route keeps of the requests it
// takes is bounded in bytes.
inline bool withinFieldBounds(const FormFields& fields, FieldBounds bounds = {}) {
    if (fields.size() > kMostFormFields) return false;
    for (const auto& [name, value] : fields) {
        if (name.size() > kLongestFieldName) return false;
        size_t most = kLongestField;
        for (const auto& [bounded, length] : bounds)
            if (name == bounded) most = length;
        if (value.size() > most) return false;
    }
    return true;
}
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
