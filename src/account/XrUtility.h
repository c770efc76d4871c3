#pragma once

#include <optional>
#include <string>

// Small helpers of the login: the upper-case MD5 text and the ticket cut from a Set-Cookie text.
class XrUtility {
public:
    // 32 upper-case hex digits of the MD5 of the UTF-8 bytes; an empty text comes back unchanged.
    static std::string md5(const std::string& text);
    // From the first `PPU="` up to, not including, the first " Path=/" after it; nullopt when
    // either is missing.
    static std::optional<std::string> parsePPUString(const std::string& setCookie);
};
