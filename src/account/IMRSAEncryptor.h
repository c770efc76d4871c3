#pragma once

#include <memory>
#include <optional>
#include <string>

// Enciphers with the public key of the certificate that ships with the app (a setting of
// AccountSettings): PKCS#1 v1.5, 117-byte chunks into 128-byte blocks for a 1024-bit key. The
// shipped certificate is trusted as shipped, whatever a trust check would say.
class IMRSAEncryptor {
public:
    IMRSAEncryptor();
    ~IMRSAEncryptor();
    IMRSAEncryptor(const IMRSAEncryptor&) = delete;
    IMRSAEncryptor& operator=(const IMRSAEncryptor&) = delete;

    // Whether the certificate gave a key.
    bool getPublicKey() const;
    // The blocks in order; nullopt on any failure; empty for empty input.
    std::optional<std::string> rsaEncryptData(const std::string& data) const;
    // Lower-case hex of the cipher text (256 digits per chunk); empty text on failure.
    std::string rsaEncryptString(const std::string& text) const;

private:
    struct Key;
    std::unique_ptr<Key> key_;
};
