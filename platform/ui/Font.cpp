/*
 * Measures a font's line height from sample text and builds its description, using the system
 * family when none is named.
 */
#include "ui/Font.h"

#include "ui/TextLayout.h"

#include <cstdio>

namespace ui {

double Font::lineHeight() const { return measureText("Ag", *this).height; }

std::string Font::description() const {
    char size[32];
    std::snprintf(size, sizeof size, "%gpx", pointSize);
    return (family.empty() ? std::string(systemFamily()) : family) + (bold ? " Bold " : " ") + size;
}

}  // namespace ui
