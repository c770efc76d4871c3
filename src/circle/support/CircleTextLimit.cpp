#include "circle/support/CircleTextLimit.h"

#include "foundation/Text.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

size_t CircleTextLimit::length(std::string_view text) { return fd::utf16Length(text); }

std::string CircleTextLimit::prefix(std::string_view text, size_t maxUnits) {
    const std::u16string units = fd::toUtf16(text);
    if (units.size() <= maxUnits) return fd::fromUtf16(units);
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    size_t end = 0;
    if (U_SUCCESS(status) && characters) {
        icu::UnicodeString whole(false, units.data(), static_cast<int32_t>(units.size()));
        characters->setText(whole);
        // The last character boundary at or before the limit.
        const int32_t at = characters->preceding(static_cast<int32_t>(maxUnits) + 1);
        end = at == icu::BreakIterator::DONE ? 0 : static_cast<size_t>(at);
    } else {
        end = maxUnits;
        if (end > 0 && end < units.size() && units[end] >= 0xDC00 && units[end] <= 0xDFFF) --end;
    }
    return fd::fromUtf16(std::u16string_view(units).substr(0, end));
}

std::string CircleTextLimit::fitReplacement(std::string_view text, size_t location, size_t length,
                                            std::string_view replacement, size_t maxUnits) {
    const std::string before = fd::utf16Substring(text, 0, location);
    const std::string after = fd::utf16Substring(text, location + length);
    const size_t kept = fd::utf16Length(before) + fd::utf16Length(after);
    const size_t room = kept >= maxUnits ? 0 : maxUnits - kept;
    return before + prefix(replacement, room) + after;
}
