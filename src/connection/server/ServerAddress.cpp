/*
 * Decides whether text and a port from a server list can be used to connect, by form alone and
 * without a lookup. The text must parse as an IPv4 or IPv6 address or pass as a host name.
 */
#include "connection/server/ServerAddress.h"

#include <arpa/inet.h>
#include <cctype>

bool isIpAddress(const std::string& ip) {
    // Sixteen bytes hold the larger of the two forms, an IPv6 address; the parsed value itself is
    // not used.
    unsigned char buffer[16];
    return ::inet_pton(AF_INET, ip.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, ip.c_str(), buffer) == 1;
}

bool isHostName(const std::string& name) {
    if (name.empty() || name.size() > 253) return false;
    size_t start = 0;
    bool allDigits = true;
    // With <=, a closing dot leads to one more, empty label, so "a." is refused just like "a..b".
    while (start <= name.size()) {
        size_t dot = name.find('.', start);
        if (dot == std::string::npos) dot = name.size();
        size_t length = dot - start;
        if (length == 0 || length > 63) return false;
        if (name[start] == '-' || name[dot - 1] == '-') return false;
        for (size_t i = start; i < dot; ++i) {
            auto c = static_cast<unsigned char>(name[i]);
            if (!std::isalnum(c) && c != '-') return false;
            if (!std::isdigit(c)) allDigits = false;
        }
        start = dot + 1;
        if (dot == name.size()) break;
    }
    // All-numeric dotted text that is not a valid address is a mistyped address, not a name.
    return !allDigits;
}

// The port is checked at full width, before callers narrow it to 16 bits.
bool isUsableServerAddress(const std::string& ip, int64_t port) {
    return port > 0 && port <= 65535 && (isIpAddress(ip) || isHostName(ip));
}
