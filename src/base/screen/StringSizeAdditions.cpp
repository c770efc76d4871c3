/*
 * Measures text for layout code by handing the text to ui::measureText with different bounds and
 * line break modes, then returning the whole size or just its width or height. A direction meant
 * to be open gets a large number as its bound. The trimming method uses the same measurement in a
 * loop, adding characters until the text with its dots is too wide.
 */
#include "base/screen/StringSizeAdditions.h"

#include "ui/AttributedString.h"
#include "ui/Screen.h"

ui::Size StringSizeAdditions::imSizeWithFont(const std::string& text, const ui::Font& font) {
    return ui::measureText(text, font);
}

ui::Size StringSizeAdditions::imSizeWithFontConstrainedToSize(const std::string& text, const ui::Font& font,
                                                              ui::Size size) {
    return ui::measureText(text, font, size, ui::LineBreakMode::TruncatingTail);
}

ui::Size StringSizeAdditions::imSizeWithFontConstrainedToSizeLineBreakMode(const std::string& text,
                                                                          const ui::Font& font, ui::Size size,
                                                                          ui::LineBreakMode mode) {
    return ui::measureText(text, font, size, mode);
}

ui::Size StringSizeAdditions::imSizeWithFontForWidthLineBreakMode(const std::string& text, const ui::Font& font,
                                                                  double width, ui::LineBreakMode mode) {
    // The height is so large that in practice only the width limits the text.
    return imSizeWithFontConstrainedToSizeLineBreakMode(text, font, {width, 3.40282347e38}, mode);
}

double StringSizeAdditions::textHeightWithFontWithFontSizeWidth(const std::string& text, const ui::Font& font,
                                                                 float width) {
    if (width <= 0) return 0;
    return ui::measureText(text, font, {double(width), 2000}, ui::LineBreakMode::WordWrap).height;
}

double StringSizeAdditions::textHeightWithStirngShowFontTitleFrame(const std::string& text, const ui::Font& font,
                                                                   const ui::Rect& frame) {
    double h = ui::measureText(text, font, {frame.width(), 4000}, ui::LineBreakMode::WordWrap).height;
    // The frame's height is a lower limit: with a frame 40 high, text of 25 gives 40 and text of
    // 65 gives 65.
    return std::max(frame.height(), h);
}

double StringSizeAdditions::textWidthWithStirngShowFontSizeHeight(const std::string& text, const ui::Font& font,
                                                                  double height) {
    // Lines wrap only beyond 4000 points, so shorter text without line breaks gives its one-line
    // width.
    return ui::measureText(text, font, {4000, height}, ui::LineBreakMode::WordWrap).width;
}

std::string StringSizeAdditions::trimStringByWidthFontString(double width, const ui::Font& font,
                                                             const std::string& text) {
    if (text.empty()) return text;
    size_t length = ui::utf16Length(text);
    double screenWidth = ui::Screen::main().size().width;
    std::string result = "...";
    // The loop ends at the length test at the latest, when k reaches the whole text. A text of one
    // UTF-16 unit therefore comes back unchanged at any width.
    for (size_t k = 1;; ++k) {
        // k counts UTF-16 units while substr counts bytes, hence the conversion. The dots are part
        // of the candidate, so their width is counted too.
        std::string candidate = text.substr(0, ui::utf8OffsetOfUtf16(text, k)) + "...";
        double w = ui::measureText(candidate, font, {screenWidth, ui::kUnbounded}, ui::LineBreakMode::TruncatingTail).width;
        // Reaching the whole text returns it unshortened, even if it ends past the width.
        if (k >= length) return text;
        // The result is the last candidate that fitted: if "ab..." fits and "abc..." does not,
        // "ab..." is returned. If even one character with dots is too wide, only "..." is left.
        if (w > width) return result;
        result = candidate;
    }
}
