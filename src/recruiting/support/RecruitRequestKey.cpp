/*
 * Makes request keys from a user id and a process-wide salt, which a mutex guards because it can
 * be replaced at run time.
 */
#include "recruiting/support/RecruitRequestKey.h"

#include "base/IMUtility.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {
std::mutex& lock() {
    static std::mutex m;
    return m;
}
std::string& stored() {
    static std::string s = RecruitRequestKey::kDefaultSalt;
    return s;
}
}  // namespace

void RecruitRequestKey::setSalt(std::string salt) {
    std::lock_guard guard(lock());
    stored() = std::move(salt);
}

std::string RecruitRequestKey::salt() {
    // The copy is made under the lock, so hashing can run outside it.
    std::lock_guard guard(lock());
    return stored();
}

std::string RecruitRequestKey::forUser(int64_t uid) { return make(uid, salt()); }

std::string RecruitRequestKey::make(int64_t uid, const std::string& salt) {
    std::string digest = IMUtility::md5(std::to_string(uid) + salt);
    // Taking unsigned char keeps tolower defined for every byte.
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
    return digest;
}
