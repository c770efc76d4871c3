#pragma once

#include "ui/Font.h"
#include "ui/Geometry.h"
#include "ui/TextLayout.h"

#include <string>

// Text measurement for layout code, through the same text layout that draws labels, so a
// measured size is the size the text takes on screen. Sizes are returned as computed.
class StringSizeAdditions {
public:
    // One line.
    static ui::Size imSizeWithFont(const std::string& text, const ui::Font& font);
    // Within the bounding size, the last visible line truncated.
    static ui::Size imSizeWithFontConstrainedToSize(const std::string& text, const ui::Font& font, ui::Size size);
    static ui::Size imSizeWithFontConstrainedToSizeLineBreakMode(const std::string& text, const ui::Font& font,
                                                                 ui::Size size, ui::LineBreakMode mode);
    static ui::Size imSizeWithFontForWidthLineBreakMode(const std::string& text, const ui::Font& font, double width,
                                                        ui::LineBreakMode mode);

    // The measuring helpers layout code calls on the utilities.
    // 0 for a width of 0 or less; else the height wrapped at words within (width, 2000).
    static double textHeightWithFontWithFontSizeWidth(const std::string& text, const ui::Font& font, float width);
    // The larger of the frame's height and the text's height within (frame width, 4000).
    static double textHeightWithStirngShowFontTitleFrame(const std::string& text, const ui::Font& font,
                                                         const ui::Rect& frame);
    // The width of the text wrapped at words within (4000, height).
    static double textWidthWithStirngShowFontSizeHeight(const std::string& text, const ui::Font& font, double height);
    // The text shortened with "..." to fit the width; the text itself when it fits whole.
    static std::string trimStringByWidthFontString(double width, const ui::Font& font, const std::string& text);
};
