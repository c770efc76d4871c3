/*
 * Makes a short visitor name from an id, and measures UTF-8 text in UTF-16 units.
 */
#include "storage/tables/VisitorName.h"

std::string visitorName(const std::string& id) {
    if (id.size() < 9) return "访客" + id;
    return "访客" + id.substr(id.size() - 8);
}

size_t utf16Length(const std::string& text) {
    size_t units = 0;
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
        // A four-byte sequence becomes a surrogate pair, hence two units.
        units += len == 4 ? 2 : 1;
        i += len;
    }
    return units;
}
