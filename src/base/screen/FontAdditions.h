#pragma once

#include "ui/Font.h"

// The program's named system fonts. In im22pxFont .. im36pxFont the number is the size in
// pixels of a double-density screen: the point size is half of it.
class FontAdditions {
public:
    static ui::Font imSmallFont() { return ui::Font::systemFont(12); }
    static ui::Font imSmallBoldFont() { return ui::Font::boldSystemFont(12); }
    static ui::Font imNormalFont() { return ui::Font::systemFont(16); }
    static ui::Font imSmallLevelOneFont() { return ui::Font::systemFont(14); }
    static ui::Font imNormalBoldFont() { return ui::Font::boldSystemFont(16); }
    static ui::Font imBigFont() { return ui::Font::systemFont(18); }
    static ui::Font imBigBoldFont() { return ui::Font::boldSystemFont(18); }
    static ui::Font im22pxFont() { return ui::Font::systemFont(11); }
    static ui::Font im24pxFont() { return ui::Font::systemFont(12); }
    static ui::Font im26pxFont() { return ui::Font::systemFont(13); }
    static ui::Font im28pxFont() { return ui::Font::systemFont(14); }
    static ui::Font im30pxFont() { return ui::Font::systemFont(15); }
    static ui::Font im32pxFont() { return ui::Font::systemFont(16); }
    static ui::Font im34pxFont() { return ui::Font::systemFont(17); }
    static ui::Font im36pxFont() { return ui::Font::systemFont(18); }
};
