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
    // The longest start of `text` within `limit` units that ends between two characters.
    static std::string prefix(std::string_view text, size_t limit);
    // The text the field holds once `replacement` took the units of `range`, when that is longer
    // than `limit`: then its prefix within the limit (the change itself is refused). Nothing when
    // the change fits.
    static std::optional<std::string> overflow(std::string_view text, ui::TextRange range,
                                               std::string_view replacement, size_t limit);
};
