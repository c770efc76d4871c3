/*
 * Computes MD5 digests of texts and files, converts between bytes and hex, and runs single DES.
 * Both digest methods format through upperHex, while hexStrFromBytes writes lower case, so the two
 * outputs differ as strings wherever a letter digit occurs. Encryption and decryption share
 * runDes, which takes its cipher from one process-wide DesCipher made on first use.
 */
#include "base/IMUtility.h"

#include "foundation/PercentEscape.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace {

std::string upperHex(const unsigned char* bytes, size_t count) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

struct MdContextFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};

// Single DES lives in OpenSSL's legacy provider; load it into a context of our own so the
// process-wide defaults stay as they are.
struct DesCipher {
    OSSL_LIB_CTX* context = nullptr;
    EVP_CIPHER* cipher = nullptr;

    DesCipher() {
        context = OSSL_LIB_CTX_new();
        if (!context)
            return;
        // Loading a provider by name turns off OpenSSL's automatic fallback to the default one in
        // that context, so both are loaded. On failure cipher stays null; desCipher builds this
        // object once, so runDes then returns nullopt for the rest of the process.
        if (!OSSL_PROVIDER_load(context, "legacy") || !OSSL_PROVIDER_load(context, "default"))
            return;
        cipher = EVP_CIPHER_fetch(context, "DES-ECB", nullptr);
    }
};

const EVP_CIPHER* desCipher() {
    static DesCipher* des = new DesCipher();  // kept for the life of the process
    return des->cipher;
}

// DES uses the first 8 bytes of the key and ignores the rest. ECB takes no initialisation vector,
// hence the null argument below.
std::optional<std::string> runDes(std::string_view key, std::string_view data, bool encrypt) {
    const EVP_CIPHER* cipher = desCipher();
    if (!cipher || key.size() < 8)
        return std::nullopt;
    std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree> ctx(EVP_CIPHER_CTX_new());
    if (!ctx)
        return std::nullopt;
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (EVP_CipherInit_ex2(ctx.get(), cipher, keyBytes, nullptr, encrypt ? 1 : 0, nullptr) != 1)
        return std::nullopt;
    EVP_CIPHER_CTX_set_padding(ctx.get(), 1);
    // Padding adds 1 to 8 bytes: 5 bytes encrypt to 8, and 8 bytes to 16, which is the extra block
    // reserved here.
    std::string out(data.size() + 8, '\0');
    int written = 0, finalWritten = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(data.data()),
                         static_cast<int>(data.size())) != 1)
        return std::nullopt;
    // When decrypting, this fails if the input is not whole 8-byte blocks or its padding is
    // malformed; the partial output is dropped.
    if (EVP_CipherFinal_ex(ctx.get(), outBytes + written, &finalWritten) != 1)
        return std::nullopt;
    out.resize(static_cast<size_t>(written + finalWritten));
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

}  // namespace

// Empty text gives an empty string, whereas file_md5 gives an empty file a real 32-character
// digest.
std::string IMUtility::md5(std::string_view text) {
    if (text.empty())
        return {};
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    return upperHex(digest, length);
}

std::optional<std::string> IMUtility::file_md5(const std::string& path) {
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!file)
        return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdContextFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) != 1)
        return std::nullopt;
    char buffer[1024];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file.get())) > 0)
        EVP_DigestUpdate(ctx.get(), buffer, n);
    if (std::ferror(file.get()))
        return std::nullopt;  // a folder, or a read error: not the file's digest
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(ctx.get(), digest, &length) != 1)
        return std::nullopt;
    return upperHex(digest, length);
}

std::string IMUtility::hexStrFromBytes(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string IMUtility::hexStrToBytes(std::string_view hex) {
    // One byte more than the number of pairs, and that last byte stays zero: "4A4B" gives 0x4A,
    // 0x4B, 0x00. An odd final digit is left out.
    std::string bytes(hex.size() / 2 + 1, '\0');
    for (size_t p = 0; p + 1 < hex.size(); p += 2) {
        int high = hexDigit(hex[p]), low = hexDigit(hex[p + 1]);
        // A pair with a non-hex character becomes a zero byte, just like "00"; "7F" gives 7 * 16 +
        // 15 = 127.
        bytes[p / 2] = high < 0 || low < 0 ? '\0' : static_cast<char>(high * 16 + low);
    }
    return bytes;
}

std::string IMUtility::URLEncode(std::string_view text) {
    return fd::PercentEscape::encode(text, fd::PercentEscape::unreserved());
}

// Computes no digest: it cuts out the text between the last slash and the first dot after it, so
// "a/b/12ab.tar.gz" gives "12ab". A trailing slash gives an empty string.
std::string IMUtility::getMD5FromUrl(std::string_view url) {
    if (stringIsNull(url))
        return {};
    size_t slash = url.rfind('/');
    std::string_view last = slash == std::string_view::npos ? url : url.substr(slash + 1);
    return std::string(last.substr(0, last.find('.')));
}

std::optional<std::string> IMUtility::DesEncryptWithKeyData(std::string_view key, std::string_view data) {
    return runDes(key, data, true);
}

std::optional<std::string> IMUtility::DesDecryptWithKeyData(std::string_view key, std::string_view data) {
    return runDes(key, data, false);
}
