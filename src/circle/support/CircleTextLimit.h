#pragma once

#include "ui/AttributedString.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The circle's text limits. Lengths count UTF-16 units, as the phone's text fields do, but a cut
// never splits a character: an emoji (or any character of several units) that does not fit is
// dropped whole.
class CircleTextLimit {
public:
    static size_t length(std::string_view text);
    // The longest start of `text` within `limit` units that ends between two characters.
    static std::string prefix(std::string_view text, size_t limit);
    // The text the field holds once `replacement` took the units of `range`, when that is longer
    // than `limit`: then its prefix within the limit (the change itself is refused). Nothing when
    // the change fits.
    static std::optional<std::string> overflow(std::string_view text, ui::TextRange range,
                                               std::string_view replacement, size_t limit);
    // What an edit replacing [location, location + length) (units) by `replacement` keeps when
    // the result may hold at most `limit`: the text before the range, as much of the
    // replacement's start as fits whole, the text after the range.
    static std::string fitReplacement(std::string_view text, size_t location, size_t length,
                                      std::string_view replacement, size_t limit);
};
