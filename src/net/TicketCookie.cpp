#include "net/TicketCookie.h"

std::optional<std::string> TicketCookie::parsePPUString(const std::string& setCookie) {
    size_t start = setCookie.find("PPU=\"");
    if (start == std::string::npos) return std::nullopt;
    size_t end = setCookie.find(" Path=/", start);
    if (end == std::string::npos) return std::nullopt;
    return setCookie.substr(start, end - start);
}
