/*
 * Takes an RSA public key out of a base64 DER certificate and enciphers text with it, giving hex.
 * The constructor loads the key once, and without one the object still exists but enciphering
 * fails. Callers can ask getPublicKey first, since rsaEncryptString reports failure only as an
 * empty text.
 */
#include "account/IMRSAEncryptor.h"

#include "account/AccountSettings.h"
#include "account/Base64ToHex.h"
#include "foundation/Base64.h"
#include "foundation/Log.h"

#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

struct IMRSAEncryptor::Key {
    EVP_PKEY* pkey = nullptr;
    // Frees the one reference the object owns; OpenSSL accepts null here.
    ~Key() { EVP_PKEY_free(pkey); }
};

IMRSAEncryptor::IMRSAEncryptor() : key_(std::make_unique<Key>()) {
    auto der = fd::base64Decode(AccountSettings::shared().passportCertificate());
    if (!der || der->empty()) {
        FD_LOG("%s", "证书错误");
        return;
    }
    // d2i_X509 moves the pointer it is given, so it gets a copy.
    const unsigned char* p = der->data();
    X509* cert = d2i_X509(nullptr, &p, static_cast<long>(der->size()));
    if (!cert) {
        FD_LOG("%s", "证书错误");
        return;
    }
    EVP_PKEY* pkey = X509_get_pubkey(cert);
    // The key holds its own reference, so the certificate can go at once.
    X509_free(cert);
    if (pkey && EVP_PKEY_get_base_id(pkey) == EVP_PKEY_RSA) {
        key_->pkey = pkey;
    } else {
        EVP_PKEY_free(pkey);
        FD_LOG("%s", "证书错误");
    }
}

IMRSAEncryptor::~IMRSAEncryptor() = default;

bool IMRSAEncryptor::getPublicKey() const { return key_->pkey != nullptr; }

std::optional<std::string> IMRSAEncryptor::rsaEncryptData(const std::string& data) const {
    if (!key_->pkey) return std::nullopt;
    const size_t block = static_cast<size_t>(EVP_PKEY_get_size(key_->pkey));
    if (block <= 11) return std::nullopt;
    // PKCS#1 v1.5 padding takes at least 11 bytes of each block. With a 128-byte block, 200 bytes
    // of input go as 117 and 83 and give 256 bytes.
    const size_t chunk = block - 11;
    std::string out;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key_->pkey, nullptr);
    if (!ctx || EVP_PKEY_encrypt_init(ctx) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) <= 0) {
        EVP_PKEY_CTX_free(ctx);
        return std::nullopt;
    }
    for (size_t offset = 0; offset < data.size(); offset += chunk) {
        size_t length = std::min(chunk, data.size() - offset);
        std::string cipher(block, '\0');
        size_t cipherLength = cipher.size();
        if (EVP_PKEY_encrypt(ctx, reinterpret_cast<unsigned char*>(cipher.data()), &cipherLength,
                             reinterpret_cast<const unsigned char*>(data.data() + offset), length) <= 0) {
            EVP_PKEY_CTX_free(ctx);
            return std::nullopt;
        }
        cipher.resize(cipherLength);
        out += cipher;
    }
    EVP_PKEY_CTX_free(ctx);
    return out;
}

std::string IMRSAEncryptor::rsaEncryptString(const std::string& text) const {
    auto cipher = rsaEncryptData(text);
    if (!cipher) return "";
    return Base64ToHex::HexStringWithBase64EncodedString(fd::base64Encode(*cipher));
}
