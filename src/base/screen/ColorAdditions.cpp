/*
 * Supplies the colours that the screens paint with. Text codes and packed integers are both
 * reduced to red, green, blue and alpha components, with the channels scaled from 0-255 to 0-1.
 * Most named colours go through a local shorthand that parses their code at full opacity; white
 * and black come straight from the ui library.
 */
#include "base/screen/ColorAdditions.h"

#include "base/IMUtility.h"

namespace {
// Parses on each call and caches nothing. A mistyped length or a missing "#" in a palette entry
// would not fail the build; the colour would simply come out clear.
ui::Color code(const char* c) { return ColorAdditions::colorWithStringColorAlpha(c, 1); }
}  // namespace

ui::Color ColorAdditions::colorWithStringColorAlpha(const std::string& c, float alpha) {
    // Besides rejecting other forms, the length test keeps the three substr() calls below within
    // the text.
    if (c.size() != 7 || c[0] != '#') return ui::Color::clear();
    double r = IMUtility::getIntegerFromString(c.substr(1, 2));
    double g = IMUtility::getIntegerFromString(c.substr(3, 2));
    double b = IMUtility::getIntegerFromString(c.substr(5, 2));
    // "#ff7700" reads as 255, 119 and 0, giving 1.0, about 0.467 and 0.0. The channels are
    // doubles, so the division keeps its fraction.
    return {r / 255, g / 255, b / 255, double(alpha)};
}

ui::Color ColorAdditions::colorWithHex(uint32_t hex) { return colorWithHexAlpha(hex, 1); }

ui::Color ColorAdditions::colorWithHexAlpha(uint32_t hex, float alpha) {
    // 0xff7700 gives 0xff, 0x77 and 0x00. Bits 24-31 are masked away, so an alpha packed there has
    // no effect; opacity comes from the parameter alone.
    return {double((hex >> 16) & 0xff) / 255, double((hex >> 8) & 0xff) / 255, double(hex & 0xff) / 255, double(alpha)};
}

bool ColorAdditions::isEqualToColor(const ui::Color& a, const ui::Color& b) { return a == b; }

ui::Color ColorAdditions::imWhiteColor() { return ui::Color::whiteColor(); }
ui::Color ColorAdditions::imBlackColor() { return ui::Color::black(); }
ui::Color ColorAdditions::imCellSelectedColor() { return code("#eaebeb"); }
ui::Color ColorAdditions::imWhiteBtnHLColor() { return code("#fef1e5"); }
ui::Color ColorAdditions::imDarkGrayColor() { return code("#1b1b1b"); }
ui::Color ColorAdditions::imMidLightGrayColor() { return code("#808080"); }
ui::Color ColorAdditions::imLightGrayColor() { return code("#a5a6a7"); }
ui::Color ColorAdditions::imSepLineColor() { return code("#e1e2e3"); }
ui::Color ColorAdditions::imBlueSepLineColor() { return code("#349df5"); }
ui::Color ColorAdditions::imLightBkgColor() { return code("#f8f9fa"); }
ui::Color ColorAdditions::imMidLightBkgColor() { return code("#edeff1"); }
ui::Color ColorAdditions::imTopTipsBarBkgColor() { return code("#313131"); }
ui::Color ColorAdditions::imQvOrangeColor() { return code("#ff7700"); }
ui::Color ColorAdditions::imQvOrangeHlColor() { return code("#fff1e5"); }
ui::Color ColorAdditions::imQvRedColor() { return code("#ff5845"); }
ui::Color ColorAdditions::imQvBlueColor() { return code("#43a8fd"); }
ui::Color ColorAdditions::imQvDarkBlueColor() { return code("#3c9cec"); }
ui::Color ColorAdditions::imQvGreenColor() { return code("#2ecc71"); }
ui::Color ColorAdditions::imGrayColor() { return code("#A49C97"); }
ui::Color ColorAdditions::imAlertBkgColor() { return code("#F2EFEC"); }
ui::Color ColorAdditions::imBorderColor() { return code("#C0B9B3"); }
ui::Color ColorAdditions::imDividingLineColor() { return code("#898989"); }
ui::Color ColorAdditions::imGrayBkgColor() { return code("#D8D3CE"); }
ui::Color ColorAdditions::imDarkGrayBkgColor() { return code("#87827D"); }
ui::Color ColorAdditions::imLightGrayBkgColor() { return code("#F2EEE6"); }
// Same code as imGrayBkgColor(), but written out separately, so changing one leaves the other as
// it is.
ui::Color ColorAdditions::imClickableColor() { return code("#D8D3CE"); }
ui::Color ColorAdditions::imTabBkgColor() { return code("#372E27"); }
ui::Color ColorAdditions::imTabBkgBorderColor() { return code("#2D2B29"); }
ui::Color ColorAdditions::imNmlFontColor() { return code("#312822"); }
ui::Color ColorAdditions::imBrownFontColor() { return code("#533523"); }
ui::Color ColorAdditions::imGrayFontColor() { return code("#87807A"); }
ui::Color ColorAdditions::imYellowFontColor() { return code("#FDA01D"); }
ui::Color ColorAdditions::imBadgeBkgColor() { return code("#FF5A01"); }
