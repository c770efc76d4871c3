#include "account/Base64ToHex.h"

namespace {

int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

std::string Base64ToHex::HexStringWithBase64EncodedString(const std::optional<std::string>& base64) {
    if (!base64) return "";
    std::string bytes;
    uint32_t group = 0;
    int count = 0;
    for (char c : *base64) {
        if (c == '=') break;
        int v = sextet(c);
        if (v < 0) continue;
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            bytes.push_back(static_cast<char>((group >> 16) & 0xff));
            bytes.push_back(static_cast<char>((group >> 8) & 0xff));
            bytes.push_back(static_cast<char>(group & 0xff));
            group = 0;
            count = 0;
        }
    }
    if (count == 2) {
        bytes.push_back(static_cast<char>((group >> 4) & 0xff));
    } else if (count == 3) {
        bytes.push_back(static_cast<char>((group >> 10) & 0xff));
        bytes.push_back(static_cast<char>((group >> 2) & 0xff));
    }
    return hexStringWithData(bytes);
}

std::string Base64ToHex::hexStringWithData(const std::string& data) {
    std::string hex;
    hex.reserve(data.size() * 2);
    for (unsigned char byte : data) hex += stringFromByte(byte);
    return hex;
}

std::string Base64ToHex::stringFromByte(uint8_t byte) {
    static const char* digits = "0123456789abcdef";
    return {digits[byte >> 4], digits[byte & 0x0f]};
}
