#pragma once

#include "ui/Button.h"

#include <memory>
#include <string>

// Buttons painted from one-colour images: a background per state (normal, pressed,
// disabled "#e2e2e2") and a title colour per state (disabled white), in the 16 pt font.
class ButtonAdditions {
public:
    static std::shared_ptr<ui::Button> imButtonWithNmlColorWithHighLightedColorWithNmlFontColorWithHighLightedFontColor(
        const ui::Color& normal, const ui::Color& highlighted, const ui::Color& normalFont,
        const ui::Color& highlightedFont);

    static std::shared_ptr<ui::Button> imButtonWithGreenColor();
    static std::shared_ptr<ui::Button> imButtonWithWhiteColor();
    static std::shared_ptr<ui::Button> imButtonWithGrayColor();
    static std::shared_ptr<ui::Button> imButtonWithWhiteColorOrgFont();
    static std::shared_ptr<ui::Button> imButtonWithGrayColorWhiteFont();
    static std::shared_ptr<ui::Button> imButtonWithRedColor();
    // The main action button of most screens.
    static std::shared_ptr<ui::Button> imButtonWithYellowColor();
    static std::shared_ptr<ui::Button> imQvOrangeBtn();
    static std::shared_ptr<ui::Button> imWhiteBtn();
    static std::shared_ptr<ui::Button> imWhiteBorderBtn();
    static std::shared_ptr<ui::Button> imLightGrayBorderBtn();

    // Enabled: a non-empty text becomes the normal title, orange border. Disabled: a
    // non-empty text becomes the disabled title, grey border. Border 0.5 pt; then enabled.
    static void setImBtnEnableWithText(ui::Button& button, bool enabled, const std::string& text);
};
