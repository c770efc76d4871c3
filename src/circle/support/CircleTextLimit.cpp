#include "circle/support/CircleTextLimit.h"

#include "foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <memory>

size_t CircleTextLimit::length(std::string_view text) { return fd::utf16Length(text); }

std::string CircleTextLimit::prefix(std::string_view text, size_t limit) {
    const std::u16string units = fd::toUtf16(text);
    if (units.size() <= limit) return fd::fromUtf16(units);
    // The last character boundary at or before the limit (user-perceived characters: an emoji
    // with its modifiers and joined parts counts as one).
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    size_t end = 0;
    if (U_SUCCESS(status) && characters) {
        const icu::UnicodeString string(false, units.data(), static_cast<int32_t>(units.size()));
        characters->setText(string);
        const int32_t boundary = characters->preceding(static_cast<int32_t>(limit) + 1);
        end = boundary == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(boundary);
    } else {
        // Without the break rules, at least keep surrogate pairs whole.
        end = limit;
        if (end > 0 && end < units.size() && units[end] >= 0xDC00 && units[end] <= 0xDFFF) --end;
    }
    return fd::fromUtf16(std::u16string_view(units).substr(0, end));
}

std::optional<std::string> CircleTextLimit::overflow(std::string_view text, ui::TextRange range,
                                                     std::string_view replacement, size_t limit) {
    std::u16string units = fd::toUtf16(text);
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
    const size_t room = kept >= limit ? 0 : limit - kept;
    return before + prefix(replacement, room) + after;
}
