#pragma once

#include <algorithm>
#include <cctype>
#include <string>

// TEXT with its ASCII letters in upper case (an HTTP method as sent).
inline std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}
