/*
 * Derives the request key from a user id and a word kept in one process-wide string, which a mutex
 * guards for reading and changing.
 */
#include "hub/net/JobRequestKey.h"

#include "base/IMUtility.h"
#include "storage/memory/IMMemMgr.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace {
// Both statics are built on first use, so calls made during static initialisation work too.
std::mutex& wordLock() {
    static std::mutex m;
    return m;
}
std::string& heldWord() {
    static std::string w = JobRequestKey::kDefaultWord;
    return w;
}
}  // namespace

void JobRequestKey::setWord(std::string word) {
    std::lock_guard lock(wordLock());
    heldWord() = std::move(word);
}

std::string JobRequestKey::word() {
    std::lock_guard lock(wordLock());
    return heldWord();
}

std::string JobRequestKey::forUser(int64_t uid) {
    // The id comes first, with no separator before the word.
    std::string digest = IMUtility::md5(std::to_string(uid) + word());
    std::transform(digest.begin(), digest.end(), digest.begin(), [](unsigned char c) { return std::tolower(c); });
    return digest;
}

std::string JobRequestKey::current() { return forUser(IMMemMgr::sharedInstance().uid_64()); }
