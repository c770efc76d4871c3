#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Text limits of the circle's inputs, counted in UTF-16 code units as the platform counts
// lengths; a cut never splits a character (an emoji that does not fit whole is dropped).
class CircleTextLimit {
public:
    static size_t length(std::string_view text);
    // The longest start of the text of at most `maxUnits` units that ends between characters.
    static std::string prefix(std::string_view text, size_t maxUnits);
    // What an edit replacing [location, location + length) (units) by `replacement` keeps when
    // the result may hold at most `maxUnits`: the text before the range, as much of the
    // replacement's start as fits whole, the text after the range.
    static std::string fitReplacement(std::string_view text, size_t location, size_t length,
                                      std::string_view replacement, size_t maxUnits);
};
