#pragma once

#include "ui/Color.h"

#include <cstdint>
#include <string>

// The program's palette: colours from "#rrggbb" codes and 24-bit integers, and the named
// colours every screen paints with. Each named colour is made anew on every call.
class ColorAdditions {
public:
    // "#" and six hexadecimal digits (either case) give the colour with `alpha`; any other
    // text gives the clear colour, so what is painted with it is invisible.
    static ui::Color colorWithStringColorAlpha(const std::string& code, float alpha);
    // Red from bits 16-23, green 8-15, blue 0-7.
    static ui::Color colorWithHex(uint32_t hex);
    static ui::Color colorWithHexAlpha(uint32_t hex, float alpha);
    static bool isEqualToColor(const ui::Color& a, const ui::Color& b);

    static ui::Color imWhiteColor();
    static ui::Color imBlackColor();
    static ui::Color imCellSelectedColor();
    static ui::Color imWhiteBtnHLColor();
    static ui::Color imDarkGrayColor();
    static ui::Color imMidLightGrayColor();
    static ui::Color imLightGrayColor();
    static ui::Color imSepLineColor();
    static ui::Color imBlueSepLineColor();
    static ui::Color imLightBkgColor();
    static ui::Color imMidLightBkgColor();
    static ui::Color imTopTipsBarBkgColor();
    static ui::Color imQvOrangeColor();
    static ui::Color imQvOrangeHlColor();
    static ui::Color imQvRedColor();
    static ui::Color imQvBlueColor();
    static ui::Color imQvDarkBlueColor();
    static ui::Color imQvGreenColor();
    static ui::Color imGrayColor();
    static ui::Color imAlertBkgColor();
    static ui::Color imBorderColor();
    static ui::Color imDividingLineColor();
    static ui::Color imGrayBkgColor();
    static ui::Color imDarkGrayBkgColor();
    static ui::Color imLightGrayBkgColor();
    static ui::Color imClickableColor();
    static ui::Color imTabBkgColor();
    static ui::Color imTabBkgBorderColor();
    static ui::Color imNmlFontColor();
    static ui::Color imBrownFontColor();
    static ui::Color imGrayFontColor();
    static ui::Color imYellowFontColor();
    static ui::Color imBadgeBkgColor();
};
