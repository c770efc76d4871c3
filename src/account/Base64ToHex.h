#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Lower-case hex of Base64 text or of bytes.
class Base64ToHex {
public:
    // Standard alphabet; other characters are skipped and decoding stops at the first "=".
    // Empty text for none.
    static std::string HexStringWithBase64EncodedString(const std::optional<std::string>& base64);
    static std::string hexStringWithData(const std::string& data);
    static std::string stringFromByte(uint8_t byte);
};
