#pragma once

#include <string>

namespace payqv {

// The pay centre's reply cipher: Triple-DES (three keys), CBC, PKCS#7 padding, Base64 text,
// under PayQvCentre's key and vector.
class PayQvDes3Util {
public:
    // Base64 of the enciphered UTF-8 bytes; "" when the key or vector is unusable.
    static std::string encrypt(const std::string& plain);
    // The deciphered text; "" for bad Base64, a failed decryption, text that is not UTF-8 or an
    // unusable key.
    static std::string decrypt(const std::string& base64);

    // The same with an explicit key text and vector.
    static std::string encrypt(const std::string& plain, const std::string& keyText, const std::string& iv);
    static std::string decrypt(const std::string& base64, const std::string& keyText, const std::string& iv);
};

}  // namespace payqv
