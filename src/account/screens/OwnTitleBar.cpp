/*
 * Assembles a title bar and returns it with its back button, adding it to no parent: the caller
 * must put `bar` into its own view. The top 20 points stay free of text, and the button and the
 * title share the 44 below, which makes 64.
 */
#include "account/screens/OwnTitleBar.h"

#include "base/screen/ColorAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Image.h"
#include "ui/Label.h"

OwnTitleBar OwnTitleBar::make(double width, const std::string& title, std::function<void()> back,
                              ui::EdgeInsets titleInsets) {
    OwnTitleBar out;
    out.bar = ui::make<ui::View>(ui::Rect{0, 0, width, kHeight});
    out.bar->setBackgroundColor(ColorAdditions::imLightBkgColor());
    auto line = ui::make<ui::View>(ui::Rect{0, kHeight - 0.5, width, 0.5});
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    out.bar->addSubview(line);

    auto& b = *(out.backButton = ui::Button::withType(ui::ButtonType::Custom));
    b.setFrame({0, kStatusBar, 80, 44});
    b.setTitle(fd::Bundle::main().localizedString("Back", "Back"));
    b.titleLabel().setFont(ui::Font::systemFont(16));
    b.setTitleColor(ColorAdditions::imQvOrangeColor());
    b.setTitleColor(ColorAdditions::imQvOrangeHlColor(), ui::StateHighlighted);
    b.setImage(ui::Image::named("navigationbar_back_icon"));
    b.setImage(ui::Image::named("navigationbar_back_icon_hl"), ui::StateHighlighted);
    b.setImageEdgeInsets({0, -15, 0, 0});
    b.setTitleEdgeInsets(titleInsets);
    // The callback is copied into the action, and an empty one makes the tap do nothing.
    b.addTarget(nullptr, [back](ui::Control&) {
        if (back) back();
    }, ui::TouchUpInside);
    out.bar->addSubview(out.backButton);

    auto label = ui::make<ui::Label>();
    // Spanning the full width centres the title on the bar itself, not on the space beside the
    // button.
    label->setFrame({0, kStatusBar, width, 44});
    label->setText(title);
    label->setFont(ui::Font::systemFont(17));
    label->setTextColor(ColorAdditions::imDarkGrayColor());
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setUserInteractionEnabled(false);
    out.bar->addSubview(label);
    // The label covers the button's 80 points and was added later, so the button has to be raised
    // above it.
    out.bar->bringSubviewToFront(out.backButton.get());
    return out;
}
