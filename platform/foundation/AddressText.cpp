/*
 * Checks and normalises web addresses purely as text, with no name lookup. isServerAddress and
 * webOrigin do not accept the same input: the first wants a lower-case scheme and refuses an empty
 * port, while the second ignores case, drops user info and reads an empty port as the scheme's
 * default.
 */
#include "foundation/AddressText.h"

#include <cctype>

namespace fd {

bool isServerAddress(std::string_view url) {
    std::string_view rest;
    if (url.rfind("http://", 0) == 0)
        rest = url.substr(7);
    else if (url.rfind("https://", 0) == 0)
        rest = url.substr(8);
    else
        return false;
    const std::string_view host = rest.substr(0, rest.find_first_of("/?#"));
    if (host.empty() || host.front() == ':') return false;
    // "[::1]:80" keeps its colons inside the brackets.
    const size_t close = host.front() == '[' ? host.find(']') : 0;
    if (close == std::string_view::npos) return false;
    // Starting at `close` skips the colons of an IPv6 host: in "[::1]:80" the search begins at
    // index 4 and finds the colon at 5, leaving "80". Without brackets it starts at 0.
    if (const size_t colon = host.find(':', close); colon != std::string_view::npos) {
        const std::string_view port = host.substr(colon + 1);
        // Five digits at most keep the value within 99999, so the int cannot overflow before the
        // range check.
        if (port.empty() || port.size() > 5) return false;
        int value = 0;
        for (char c : port) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 65535) return false;
    }
    // The cast keeps bytes from 0x80 up from comparing as negative, and so below a blank, where
    // char is signed.
    for (char c : url)
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    return true;
}

std::string webOrigin(std::string_view url) {
    const size_t mark = url.find("://");
    if (mark == std::string_view::npos) return {};
    std::string scheme(url.substr(0, mark));
    for (char& c : scheme) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") return {};
    std::string_view authority = url.substr(mark + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The last "@" ends the user info, so "a@b@c" has the host "c".
    if (const size_t at = authority.rfind('@'); at != std::string_view::npos) authority = authority.substr(at + 1);
    std::string_view host = authority, digits;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) return {};
        host = authority.substr(1, close - 1);
        const std::string_view rest = authority.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return {};
        if (!rest.empty()) digits = rest.substr(1);
    } else if (const size_t colon = authority.find(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        digits = authority.substr(colon + 1);
    }
    if (host.empty()) return {};
    long port = scheme == "https" ? 443 : 80;
    if (!digits.empty()) {
        if (digits.size() > 5) return {};
        port = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return {};
            port = port * 10 + (c - '0');
        }
        if (port > 65535) return {};
    }
    std::string lowered(host);
    for (char& c : lowered) c = char(std::tolower(static_cast<unsigned char>(c)));
    // An unbracketed host was cut at its first colon, so a colon here means an IPv6 host whose
    // brackets must be put back.
    const bool bracketed = lowered.find(':') != std::string::npos;
    return scheme + "://" + (bracketed ? "[" + lowered + "]" : lowered) + ":" + std::to_string(port);
}

bool isHostName(std::string_view text) {
    if (text.empty() || text.size() > 253 || text.front() == '.' || text.back() == '.') return false;
    size_t label = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.') {
            if (label == 0 || text[i - 1] == '-') return false;
            label = 0;
            continue;
        }
        // `++label` comes last, so it counts accepted characters; the 64th in one label fails.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-') || (c == '-' && label == 0) || ++label > 63)
            return false;
    }
    return text.back() != '-';
}

}  // namespace fd
