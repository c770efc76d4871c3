/*
 * Measures and cuts text in UTF-16 units, converting from UTF-8 and back around each edit.
 */
#include "circle/support/CircleTextLimit.h"

#include "foundation/Text.h"

#include <algorithm>

size_t CircleTextLimit::length(std::string_view text) { return fd::utf16Length(text); }

std::string CircleTextLimit::prefix(std::string_view text, size_t limit) {
    return fd::utf16PrefixOfWholeCharacters(text, limit);
}

std::optional<std::string> CircleTextLimit::overflow(std::string_view text, ui::TextRange range,
                                                     std::string_view replacement, size_t limit) {
    std::u16string units = fd::toUtf16(text);
    // Clamping the location first keeps the subtraction below from wrapping and replace from
    // throwing on a range past the end.
    const size_t location = std::min(range.location, units.size());
    const size_t length = std::min(range.length, units.size() - location);
    units.replace(location, length, fd::toUtf16(replacement));
    if (units.size() <= limit) return std::nullopt;
    return prefix(fd::fromUtf16(units), limit);
}

std::string CircleTextLimit::fitReplacement(std::string_view text, size_t location, size_t length,
                                            std::string_view replacement, size_t limit) {
    const std::string before = fd::utf16Substring(text, 0, location);
    const std::string after = fd::utf16Substring(text, location + length);
    const size_t kept = fd::utf16Length(before) + fd::utf16Length(after);
    // The check avoids unsigned wraparound when the kept text already fills the limit. With limit
    // 10 and 9 units kept, room is 1, so a two-unit emoji is dropped.
    const size_t room = kept >= limit ? 0 : limit - kept;
    return before + prefix(replacement, room) + after;
}
