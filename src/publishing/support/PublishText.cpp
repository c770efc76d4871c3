/*
 * Decides which values count as text and swaps a fallback in for the others.
 */
#include "publishing/support/PublishText.h"

#include "foundation/Value.h"

#include <algorithm>
#include <cctype>

bool isUsableText(const fd::Value& value) {
    if (!value.is_string()) return false;
    std::string text = value.get<std::string>();
    if (text.empty() || text == "(null)") return false;
    // toupper is undefined for most negative values, hence the unsigned char; "(null)" was matched
    // exactly above.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text != "NULL";
}

std::string usableTextOr(const fd::Value& value, const std::string& fallback) {
    return isUsableText(value) ? value.get<std::string>() : fallback;
}
