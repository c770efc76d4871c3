/*
 * Reduces a reply's Content-Type to a bare type that can be compared: "Text/HTML ; charset=utf-8"
 * gives "text/html".
 */
#include "net/URLResponse.h"

#include <algorithm>
#include <cctype>

std::string URLResponse::mimeType() const {
    std::string type = headers.value("Content-Type").value_or("");
    // Without a semicolon find returns npos, and substr keeps the whole text.
    type = type.substr(0, type.find(';'));
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.back()))) type.pop_back();
    while (!type.empty() && std::isspace(static_cast<unsigned char>(type.front()))) type.erase(type.begin());
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    return type;
}
