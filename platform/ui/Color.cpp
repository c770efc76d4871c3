/*
 * Converts 0..1 colour components to packed 8-bit channels and to hex text.
 */
#include "ui/Color.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

// Clamps before scaling: 1.2 gives 255, and 0.5 gives 128.
static unsigned to8(double v) { return unsigned(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

unsigned Color::rgba8() const { return (to8(r) << 24) | (to8(g) << 16) | (to8(b) << 8) | to8(a); }

std::string Color::debugString() const {
    char buf[32];
    std::snprintf(buf, sizeof buf, "#%08x", rgba8());
    return buf;
}

}  // namespace ui
