#pragma once

#include <string>

namespace ui {

// A font: family, point size and weight. The system font is the CJK sans face installed on
// the machine, so Chinese and Latin text measure and draw with the same metrics.
struct Font {
    std::string family;  // empty = the system font
    double pointSize = 17;
    bool bold = false;

    static Font systemFont(double size) { return {"", size, false}; }
    static Font boldSystemFont(double size) { return {"", size, true}; }
    static Font named(std::string family, double size) { return {std::move(family), size, false}; }
    static const char* systemFamily() { return "Noto Sans CJK SC"; }

    Font withSize(double size) const { return {family, size, bold}; }
    // Ascent + descent of the face at this size, in points.
    double lineHeight() const;
    // The pango description, e.g. "Noto Sans CJK SC Bold 16px".
    std::string description() const;
    bool operator==(const Font&) const = default;
};

}  // namespace ui
