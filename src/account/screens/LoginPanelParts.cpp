/*
 * Builds the styled pieces from which a login form is assembled. makeInputPanel lays out the white
 * two-row area and returns the panel with its captions, and the caller places fields from
 * makeField over the rows, each 44 high. The functions keep no state and make new views on each
 * call; apart from the lines and captions of the input panel, nothing is added to a parent here.
 */
#include "account/screens/LoginPanelParts.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"

namespace loginpanel {

std::string text(const std::string& key) { return fd::Bundle::main().localizedString(key, ""); }

std::shared_ptr<ui::ImageView> makeBackground(const ui::Rect& bounds) {
    auto bkg = ui::make<ui::ImageView>();
    bkg->setFrame(bounds);
    bkg->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#efefef", 1));
    bkg->setUserInteractionEnabled(true);
    return bkg;
}

InputPanel makeInputPanel(double width, double top, const std::string& accountCaption,
                          const std::string& passwordCaption, double captionWidth) {
    InputPanel out;
    out.panel = ui::make<ui::View>(ui::Rect{0, top, width, 88});
    out.panel->setBackgroundColor(ui::Color::whiteColor());
    // Both helpers reach `out.panel` through a reference capture, so the panel must exist before
    // either runs.
    auto line = [&](const ui::Rect& frame, float alpha) {
        auto v = ui::make<ui::View>(frame);
        v->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#c9c9c9", alpha));
        out.panel->addSubview(v);
    };
    // Starts at 15, level with the captions, and runs to the right edge: at width 320 it covers 15
    // to 320.
    line({15, 44, width - 15, 0.5}, 0.4f);  // between the rows
    line({0, 0, width, 0.5}, 0.8f);         // top edge
    // 87.5 plus the thickness of 0.5 ends exactly at the panel's height of 88.
    line({0, 87.5, width, 0.5}, 0.8f);      // bottom edge
    auto caption = [&](double y, const std::string& text) {
        auto label = ui::make<ui::Label>();
        label->setFrame({15, y, captionWidth, 44});
        label->setText(text);
        label->setFont(FontAdditions::im34pxFont());
        label->setTextColor(ColorAdditions::imDarkGrayColor());
        out.panel->addSubview(label);
        return label;
    };
    out.accountLab = caption(0, accountCaption);
    out.passwordLab = caption(44, passwordCaption);
    return out;
}

std::shared_ptr<IMTextField> makeField(const ui::Rect& frame, const std::string& placeholderKey) {
    auto field = ui::make<IMTextField>(frame);
    // Takes a string-table key, whereas the captions of makeInputPanel are shown as passed.
    field->setPlaceholder(text(placeholderKey));
    field->placeholderColor = ColorAdditions::colorWithHex(0xe4e4e4);
    field->setFont(FontAdditions::im34pxFont());
    return field;
}

std::shared_ptr<ui::Button> makeTextButton(const ui::Rect& frame, const std::string& title, const ui::Font& font,
                                           const ui::Color& color) {
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(frame);
    button->setTitle(title, ui::StateNormal);
    button->setTitle(title, ui::StateHighlighted);
    button->setTitleColor(color, ui::StateNormal);
    button->titleLabel().setFont(font);
    return button;
}

}  // namespace loginpanel
