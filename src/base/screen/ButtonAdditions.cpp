/*
 * Builds the app's stock buttons and switches them between enabled and disabled looks. The preset
 * factories pass four colours through a local helper to one base builder, which paints a
 * background image and title colour per state; the helper then rounds the corners. The two
 * bordered presets add an outline on top of that. The enable switch works on an existing button
 * and repaints its border to match the new state.
 */
#include "base/screen/ButtonAdditions.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/screen/ViewAdditions.h"

using ui::Color;

namespace {
// The base builder leaves the corners alone, so a button made by calling it directly lacks the 5
// point radius that the presets get here.
std::shared_ptr<ui::Button> rounded(const Color& n, const Color& h, const Color& nf, const Color& hf) {
    auto b = ButtonAdditions::imButtonWithNmlColorWithHighLightedColorWithNmlFontColorWithHighLightedFontColor(n, h, nf, hf);
    ViewAdditions::layerSetCornerRadius(*b, 5);
    return b;
}
Color hex(const char* c) { return ColorAdditions::colorWithStringColorAlpha(c, 1); }
}  // namespace

std::shared_ptr<ui::Button>
ButtonAdditions::imButtonWithNmlColorWithHighLightedColorWithNmlFontColorWithHighLightedFontColor(
    const Color& normal, const Color& highlighted, const Color& normalFont, const Color& highlightedFont) {
    // Normal and pressed looks come from the caller, while the disabled look is fixed here; a
    // preset that wants another one must override it after this returns.
    auto b = ui::Button::withType(ui::ButtonType::Custom);
    b->setBackgroundColor(Color::gray());
    b->setBackgroundImage(ImageAdditions::imageFromColor(normal), ui::StateNormal);
    b->setBackgroundImage(ImageAdditions::imageFromColor(highlighted), ui::StateHighlighted);
    b->setBackgroundImage(ImageAdditions::imageFromColor(hex("#e2e2e2")), ui::StateDisabled);
    b->setTitleColor(normalFont, ui::StateNormal);
    b->setTitleColor(highlightedFont, ui::StateHighlighted);
    b->setTitleColor(Color::whiteColor(), ui::StateDisabled);
    b->titleLabel().setFont(FontAdditions::imNormalFont());
    return b;
}

std::shared_ptr<ui::Button> ButtonAdditions::imButtonWithGreenColor() {
    return rounded(hex("#65CC00"), hex("#4BB500"), Color::whiteColor(), Color::whiteColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imButtonWithWhiteColor() {
    return rounded(Color::whiteColor(), ColorAdditions::imQvOrangeHlColor(), ColorAdditions::imQvOrangeColor(),
                   ColorAdditions::imQvOrangeColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imButtonWithGrayColor() {
    return rounded(hex("#D8D0C3"), hex("#BBB2A4"), ColorAdditions::imBrownFontColor(), ColorAdditions::imBrownFontColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imButtonWithWhiteColorOrgFont() {
    return rounded(Color::whiteColor(), Color::lightGray(), Color::orange(), Color::orange());
}
std::shared_ptr<ui::Button> ButtonAdditions::imButtonWithGrayColorWhiteFont() {
    return rounded(hex("#D8D0C3"), hex("#BBB2A4"), Color::whiteColor(), ColorAdditions::imBrownFontColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imButtonWithRedColor() {
    return rounded(hex("#F54F40"), hex("#CC4235"), Color::whiteColor(), Color::whiteColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imButtonWithYellowColor() {
    return rounded(ColorAdditions::imQvOrangeColor(), hex("#c45b00"), Color::whiteColor(), Color::whiteColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imQvOrangeBtn() {
    // The pressed fill is the same orange at alpha 0.1, so the gray background colour set by the
    // base builder lies behind a nearly transparent image.
    return rounded(ColorAdditions::imQvOrangeColor(), ColorAdditions::colorWithStringColorAlpha("#ff7700", 0.1f),
                   Color::whiteColor(), Color::whiteColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imWhiteBtn() {
    return rounded(hex("#ffffff"), hex("#fef1e5"), ColorAdditions::imQvOrangeColor(), ColorAdditions::imQvOrangeColor());
}
std::shared_ptr<ui::Button> ButtonAdditions::imWhiteBorderBtn() {
    auto b = imWhiteBtn();
    // These two calls replace the disabled fill and title colour that the base builder has already
    // set, so they must come after imWhiteBtn().
    b->setBackgroundImage(ImageAdditions::imageFromColor(Color::whiteColor()), ui::StateDisabled);
    b->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateDisabled);
    b->layer().setBorderWidth(0.5);
    b->layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    return b;
}
std::shared_ptr<ui::Button> ButtonAdditions::imLightGrayBorderBtn() {
    // Unlike the white bordered button, this one keeps the base builder's disabled fill and white
    // disabled title.
    auto b = rounded(ColorAdditions::imLightBkgColor(), hex("#fef1e5"), ColorAdditions::imQvOrangeColor(),
                     ColorAdditions::imQvOrangeColor());
    b->layer().setBorderWidth(0.5);
    b->layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    return b;
}

void ButtonAdditions::setImBtnEnableWithText(ui::Button& button, bool enabled, const std::string& text) {
    if (enabled) {
        // An empty text keeps the title the button already has. Only the title of the state being
        // entered is written, so the other state's title survives the switch.
        if (!text.empty()) button.setTitle(text, ui::StateNormal);
        button.layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    } else {
        if (!text.empty()) button.setTitle(text, ui::StateDisabled);
        button.layer().setBorderColor(ColorAdditions::imMidLightGrayColor());
    }
    // The width is set on each call, so a button built without a border gains one here.
    button.layer().setBorderWidth(0.5);
    button.setEnabled(enabled);
}
