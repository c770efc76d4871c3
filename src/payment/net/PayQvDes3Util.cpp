/*
 * Enciphers text to Base64 and deciphers it back through OpenSSL's EVP interface. Both directions
 * go through run, which does the length checks and the cipher calls; the one-argument forms only
 * supply PayQvCentre's key and vector. A failure at any step comes out as an empty string, so
 * callers test for that.
 */
#include "payment/net/PayQvDes3Util.h"

#include "foundation/Base64.h"
#include "foundation/Text.h"
#include "payment/net/PayQvCentre.h"

#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace payqv {

namespace {

constexpr size_t kKeyBytes = 24;
constexpr size_t kIvBytes = 8;

// Runs 3DES-EDE3-CBC with PKCS#7 padding; nullopt on any failure.
std::optional<std::string> run(bool encrypt, const unsigned char* in, size_t size, const std::string& keyText,
                               const std::string& iv)
{
    // EVP takes bare pointers and reads 24 key bytes and 8 vector bytes, so shorter texts would be
    // read past their end; extra bytes are ignored. The 1 GiB cap keeps int(size) below from
    // overflowing.
    if (keyText.size() < kKeyBytes || iv.size() < kIvBytes || size > size_t(1) << 30)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    if (!ctx)
        return std::nullopt;
    const auto* key = reinterpret_cast<const unsigned char*>(keyText.data());
    const auto* vector = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), EVP_des_ede3_cbc(), nullptr, key, vector, encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 8 bytes, so 16 plain bytes become 24; the two spare blocks leave room for
    // both update and final.
    std::vector<unsigned char> out(size + kIvBytes * 2);
    int written = 0, last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, in, int(size)) != 1)
        return std::nullopt;
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1)
        return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.data()), size_t(written + last));
}

}  // namespace

std::string PayQvDes3Util::encrypt(const std::string& plain, const std::string& keyText, const std::string& iv)
{
    auto out = run(true, reinterpret_cast<const unsigned char*>(plain.data()), plain.size(), keyText, iv);
    // Empty plain text still gives one block of padding, so an empty result means failure.
    return out ? fd::base64Encode(*out) : std::string();
}

std::string PayQvDes3Util::decrypt(const std::string& base64, const std::string& keyText, const std::string& iv)
{
    auto bytes = fd::base64Decode(base64);
    if (!bytes || bytes->empty())
        return {};
    auto out = run(false, bytes->data(), bytes->size(), keyText, iv);
    // A wrong key can by chance leave valid padding, so the UTF-8 test is a second check.
    if (!out || !fd::isValidUtf8(*out))
        return {};
    return *out;
}

std::string PayQvDes3Util::encrypt(const std::string& plain)
{
    return encrypt(plain, PayQvCentre::keyText(), PayQvCentre::iv());
}

std::string PayQvDes3Util::decrypt(const std::string& base64)
{
    return decrypt(base64, PayQvCentre::keyText(), PayQvCentre::iv());
}

}  // namespace payqv
