#pragma once

#include <mutex>
#include <optional>
#include <string>

namespace fd {

// Secrets by (service, account), kept enciphered (AES-256-GCM) in a file only the owner can read,
// Library/Keychains/keychain.json under the app's home. The key is made at random on first use
// and kept apart in Library/Application Support/keychain.key (also owner-only). Thread-safe.
class Keychain {
public:
    static Keychain& shared();

    bool setPassword(const std::string& service, const std::string& account, const std::string& password);
    // nullopt when nothing is stored or the value cannot be deciphered.
    std::optional<std::string> password(const std::string& service, const std::string& account);
    bool removePassword(const std::string& service, const std::string& account);

    std::string storePath();
    std::string keyPath();

private:
    Keychain() = default;
    std::optional<std::string> loadKey(bool create);

    std::mutex mutex_;
};

}  // namespace fd
