/*
 * Turns Base64 text or raw bytes into lower-case hex, two digits a byte; the Base64 path cleans
 * and decodes the text, then joins the byte path.
 */
#include "account/Base64ToHex.h"

#include "foundation/Base64.h"

namespace {

bool inAlphabet(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string Base64ToHex::HexStringWithBase64EncodedString(const std::optional<std::string>& base64) {
    if (!base64) return "";
    // Strangers are skipped, decoding stops at the first "=", and a lone last character
    // makes no byte.
    std::string clean;
    for (char c : *base64) {
        if (c == '=') break;
        if (inAlphabet(c)) clean.push_back(c);
    }
    // Six bits cannot fill a byte: "TWFuT" is cut to "TWFu", which gives "4d616e".
    if (clean.size() % 4 == 1) clean.pop_back();
    return hexStringWithData(fd::base64DecodeToString(clean).value_or(""));
}

std::string Base64ToHex::hexStringWithData(const std::string& data) {
    std::string hex;
    hex.reserve(data.size() * 2);
    // Unsigned, so that bytes from 0x80 up give digit indexes of 0 to 15.
    for (unsigned char byte : data) hex += stringFromByte(byte);
    return hex;
}

std::string Base64ToHex::stringFromByte(uint8_t byte) {
    static const char* digits = "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 0x0f]};
}
