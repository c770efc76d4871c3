#pragma once

#include <optional>
#include <string>

namespace peer {

// The value of the "PPU" cookie in a cookie text ("PPU=\"UID=1&TK=ab\"; Path=/"), without its
// quotes; nothing when the text has no such cookie.
inline std::optional<std::string> ppuCookieValue(const std::string& cookies) {
    size_t start = 0;
    while (start <= cookies.size()) {
        size_t end = cookies.find(';', start);
        if (end == std::string::npos) end = cookies.size();
        std::string part = cookies.substr(start, end - start);
        const size_t first = part.find_first_not_of(' ');
        part = first == std::string::npos ? "" : part.substr(first);
        if (part.rfind("PPU=", 0) == 0) {
            std::string value = part.substr(4);
            while (!value.empty() && value.back() == ' ') value.pop_back();
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
            return value;
        }
        start = end + 1;
    }
    return std::nullopt;
}

}  // namespace peer
