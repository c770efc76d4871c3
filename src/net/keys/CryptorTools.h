#pragma once

#include <memory>
#include <optional>
#include <string>

// One RSA key pair loaded from files, enciphering and deciphering single PKCS#1 v1.5 blocks.
// A key is taken only from a certificate that passes its trust check (well formed, signed by
// its own key or the key that issued it, and within its dates on fd::clock()).
class CryptorTools {
public:
    CryptorTools();
    ~CryptorTools();
    CryptorTools(const CryptorTools&) = delete;
    CryptorTools& operator=(const CryptorTools&) = delete;

    // A DER X.509 certificate; false (and no key) when unreadable or untrusted.
    bool loadPublicKeyWithFilePath(const std::string& path);
    // A PKCS#12 file; false (and no key) when unreadable, the password is wrong, the
    // certificate is untrusted or does not belong to the key.
    bool loadPrivateKeyPassword(const std::string& path, const std::string& password);

    bool hasPublicKey() const;
    bool hasPrivateKey() const;
    // The key's block size in bytes; 0 without a key.
    size_t publicBlockSize() const;

    // One block: input of at most the block size minus 11 bytes.
    std::optional<std::string> RSAEncryptData(const std::string& data) const;
    // Standard Base64 without line breaks.
    std::optional<std::string> RSAEncryptString(const std::string& text) const;
    // Exactly one block of the key's size.
    std::optional<std::string> RSADecryptData(const std::string& data) const;
    std::optional<std::string> RSADecryptString(const std::string& base64) const;

private:
    struct Keys;
    std::unique_ptr<Keys> keys_;
};
