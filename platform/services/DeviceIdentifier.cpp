/*
 * Hands out a stored random identifier, making and saving it on the first call; the lock keeps two
 * first callers from making different ones.
 */
#include "services/DeviceIdentifier.h"

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "foundation/Uuid.h"

#include <algorithm>
#include <cctype>
#include <mutex>

namespace fd {

std::string DeviceIdentifier::value() {
    static std::mutex mutex;
    std::lock_guard lock(mutex);
    auto& defaults = UserDefaults::standard();
    std::string stored = defaults.stringForKey(kDefaultsKey);
    if (!stored.empty()) return stored;
    // 40 lower-case hex digits, the shape such identifiers have.
    std::string made = uuidString() + uuidString();
    made.erase(std::remove(made.begin(), made.end(), '-'), made.end());
    // Two standard UUIDs give 72 characters, 64 once the 8 hyphens are gone, and the first 40 are
    // kept.
    made.resize(40);
    std::transform(made.begin(), made.end(), made.begin(), [](unsigned char c) { return std::tolower(c); });
    defaults.setObject(kDefaultsKey, made);
    defaults.synchronize();
    return made;
}

}  // namespace fd
