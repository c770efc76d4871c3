/*
 * Holds at most one public and one private key and uses them to seal or open a single RSA block.
 * Each loader clears its old key first, so a failed load leaves none, and keeps the new key only
 * if certificateIsTrusted accepts its certificate; neither load depends on the other. The Data
 * methods go through runCipher, and the String methods put base64 around them. The OpenSSL error
 * queue is emptied after use, so an old error does not show up in a later call.
 */
#include "net/keys/CryptorTools.h"

#include "foundation/Base64.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"

#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <fstream>
#include <iterator>

namespace {

using KeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

std::optional<std::string> readFile(const std::string& path) {
    // Binary mode keeps the DER bytes unchanged. An empty file reads as an empty text, which the
    // parsers then reject.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The certificate verifies against itself (self-signed) or the given issuers, at the app's time.
bool certificateIsTrusted(X509* cert, STACK_OF(X509)* issuers) {
    X509_STORE* store = X509_STORE_new();
    X509_STORE_CTX* ctx = X509_STORE_CTX_new();
    bool trusted = false;
    if (store && ctx) {
        X509_STORE_add_cert(store, cert);
        // The store takes references of its own, so cert and issuers stay the caller's to free.
        // issuers is null when a plain certificate file is loaded.
        for (int i = 0; issuers && i < sk_X509_num(issuers); ++i) X509_STORE_add_cert(store, sk_X509_value(issuers, i));
        if (X509_STORE_CTX_init(ctx, store, cert, issuers) == 1) {
            X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
            X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_PARTIAL_CHAIN | X509_V_FLAG_CHECK_SS_SIGNATURE);
            // Validity dates are tested against the app's clock instead of the system time.
            X509_VERIFY_PARAM_set_time(param, static_cast<time_t>(fd::clock().now()));
            trusted = X509_verify_cert(ctx) == 1;
            if (!trusted)
                FD_LOG("certificate not trusted: %s", X509_verify_cert_error_string(X509_STORE_CTX_get_error(ctx)));
        }
    }
    X509_STORE_CTX_free(ctx);
    X509_STORE_free(store);
    return trusted;
}

std::optional<std::string> runCipher(EVP_PKEY* key, bool encrypt, const std::string& input) {
    if (!key) return std::nullopt;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(key, nullptr);
    if (!ctx) return std::nullopt;
    std::optional<std::string> result;
    int ready = encrypt ? EVP_PKEY_encrypt_init(ctx) : EVP_PKEY_decrypt_init(ctx);
    if (ready == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1) {
        const auto* in = reinterpret_cast<const unsigned char*>(input.data());
        size_t size = 0;
        // With a null output the call only reports the room needed; the second call writes and
        // sets the true length. Opening a sealed 5-byte text with a 2048-bit key first asks for
        // 256 bytes, then out shrinks to 5.
        int sized = encrypt ? EVP_PKEY_encrypt(ctx, nullptr, &size, in, input.size())
                            : EVP_PKEY_decrypt(ctx, nullptr, &size, in, input.size());
        if (sized == 1) {
            std::string out(size, '\0');
            auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
            int done = encrypt ? EVP_PKEY_encrypt(ctx, outBytes, &size, in, input.size())
                               : EVP_PKEY_decrypt(ctx, outBytes, &size, in, input.size());
            if (done == 1) {
                out.resize(size);
                result = std::move(out);
            }
        }
    }
    EVP_PKEY_CTX_free(ctx);
    ERR_clear_error();
    return result;
}

}  // namespace

struct CryptorTools::Keys {
    KeyPtr publicKey{nullptr, &EVP_PKEY_free};
    KeyPtr privateKey{nullptr, &EVP_PKEY_free};
};

CryptorTools::CryptorTools() : keys_(std::make_unique<Keys>()) {}
// Defined here, where Keys is complete, as the unique_ptr needs in order to delete it.
CryptorTools::~CryptorTools() = default;

bool CryptorTools::loadPublicKeyWithFilePath(const std::string& path) {
    keys_->publicKey.reset();
    auto bytes = readFile(path);
    if (!bytes) return false;
    // The d2i functions move the pointer past what they read, so they get a separate cursor.
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes->data());
    X509* cert = d2i_X509(nullptr, &cursor, static_cast<long>(bytes->size()));
    if (!cert) {
        ERR_clear_error();
        return false;
    }
    // X509_get_pubkey returns a reference of its own, so the key outlives the certificate freed
    // below.
    if (certificateIsTrusted(cert, nullptr)) keys_->publicKey.reset(X509_get_pubkey(cert));
    X509_free(cert);
    ERR_clear_error();
    return keys_->publicKey != nullptr;
}

bool CryptorTools::loadPrivateKeyPassword(const std::string& path, const std::string& password) {
    keys_->privateKey.reset();
    auto bytes = readFile(path);
    if (!bytes) return false;
    const auto* cursor = reinterpret_cast<const unsigned char*>(bytes->data());
    PKCS12* p12 = d2i_PKCS12(nullptr, &cursor, static_cast<long>(bytes->size()));
    if (!p12) {
        ERR_clear_error();
        return false;
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* chain = nullptr;
    if (PKCS12_parse(p12, password.c_str(), &key, &cert, &chain) == 1 && key && cert &&
        X509_check_private_key(cert, key) == 1 && certificateIsTrusted(cert, chain)) {
        keys_->privateKey.reset(key);
        // Ownership has passed to keys_; with null here, the free below leaves the stored key
        // alone.
        key = nullptr;
    }
    EVP_PKEY_free(key);
    X509_free(cert);
    sk_X509_pop_free(chain, X509_free);
    PKCS12_free(p12);
    ERR_clear_error();
    return keys_->privateKey != nullptr;
}

bool CryptorTools::hasPublicKey() const { return keys_->publicKey != nullptr; }
bool CryptorTools::hasPrivateKey() const { return keys_->privateKey != nullptr; }

size_t CryptorTools::publicBlockSize() const {
    return keys_->publicKey ? static_cast<size_t>(EVP_PKEY_get_size(keys_->publicKey.get())) : 0;
}

std::optional<std::string> CryptorTools::RSAEncryptData(const std::string& data) const {
    size_t block = publicBlockSize();
    // PKCS#1 v1.5 padding takes at least 11 bytes of the block: a 2048-bit key has 256, so 245
    // bytes pass and 246 give nullopt.
    if (block == 0 || data.size() > block - 11) return std::nullopt;
    return runCipher(keys_->publicKey.get(), true, data);
}

std::optional<std::string> CryptorTools::RSAEncryptString(const std::string& text) const {
    auto sealed = RSAEncryptData(text);
    if (!sealed) return std::nullopt;
    return fd::base64Encode(*sealed);
}

std::optional<std::string> CryptorTools::RSADecryptData(const std::string& data) const {
    if (!keys_->privateKey) return std::nullopt;
    // Sealed data is exactly one block long; any other length, several blocks included, is turned
    // away before the key is used.
    if (data.size() != static_cast<size_t>(EVP_PKEY_get_size(keys_->privateKey.get()))) return std::nullopt;
    return runCipher(keys_->privateKey.get(), false, data);
}

std::optional<std::string> CryptorTools::RSADecryptString(const std::string& base64) const {
    auto bytes = fd::base64DecodeToString(base64);
    if (!bytes) return std::nullopt;
    return RSADecryptData(*bytes);
}
