/*
 * Hashes bytes with OpenSSL's one-shot MD5 call and spells the digest as upper-case hex.
 */
#include "base/DataAdditions.h"

#include "base/IMUtility.h"

#include <openssl/evp.h>

#include <cctype>

std::string DataAdditions::to_md5(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // A failed digest gives an empty text; empty input still gives 32 digits.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr) != 1)
        return {};
    std::string hex = IMUtility::hexStrFromBytes(std::string_view(reinterpret_cast<const char*>(digest), length));
    for (char& c : hex)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return hex;
}
