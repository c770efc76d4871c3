#pragma once

#include <optional>
#include <string>

// The login ticket as it travels in a Set-Cookie text.
class TicketCookie {
public:
    // From the first `PPU="` up to, not including, the first " Path=/" after it; nullopt when
    // either piece is missing.
    static std::optional<std::string> parsePPUString(const std::string& setCookie);
};
