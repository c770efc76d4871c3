/*
 * Builds ready-made text fields: each factory makes a new IMTextField, sets its border, font and
 * left view, and returns it without a frame, so the caller sizes it and adds it to a view. The two
 * search fields share one icon builder and hold their delegate weakly, so something else must keep
 * the delegate alive.
 */
#include "base/screen/IMTextFieldAdditions.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/ViewAdditions.h"
#include "foundation/Device.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <cstdlib>

namespace {
// The holder, not the picture, becomes the left view, which puts fixed space around the icon:
// across, 10 + 14 + 6 = 30 points, and down, 8 + 14 + 8 = 30.
std::shared_ptr<ui::View> searchIcon(const char* name) {
    auto holder = ui::make<ui::View>(ui::Rect(0, 0, 30, 30));
    auto icon = ui::make<ui::ImageView>(ui::Rect(10, 8, 14, 14));
    icon->setImage(ui::Image::named(name));
    holder->addSubview(icon);
    return holder;
}
}  // namespace

std::shared_ptr<IMTextField> IMTextFieldAdditions::imRoundBorderTextField() {
    auto f = ui::make<IMTextField>();
    f->setBorderStyle(ui::TextBorderStyle::Line);
    f->layer().setBorderWidth(1);
    f->layer().setBorderColor(ColorAdditions::imBorderColor());
    ViewAdditions::layerSetCornerRadius(*f, 7);
    f->setFont(ui::Font::systemFont(14));
    // An empty label serves as padding, because text starts after the left view; without it the
    // text would touch the border.
    auto margin = ui::make<ui::Label>(ui::Rect(0, 0, 6, 30));
    margin->setBackgroundColor(ui::Color::clear());
    f->setLeftView(margin);
    f->setLeftViewMode(ui::TextFieldViewMode::Always);
    return f;
}

std::shared_ptr<IMTextField> IMTextFieldAdditions::imRoundBorderSearchView(std::weak_ptr<ui::TextFieldDelegate> delegate) {
    auto f = ui::make<IMTextField>();
    f->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    f->layer().setBorderWidth(0.5);
    f->layer().setBorderColor(ColorAdditions::imQvOrangeColor());
    f->delegate = std::move(delegate);
    f->setBackgroundColor(ui::Color::whiteColor());
    ViewAdditions::layerSetCornerRadius(*f, 7);
    f->setFont(ui::Font::systemFont(14));
    f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    f->setLeftView(searchIcon("search_brownMiddle"));
    f->setLeftViewMode(ui::TextFieldViewMode::Always);
    return f;
}

std::shared_ptr<IMTextField> IMTextFieldAdditions::imNoneBorderSearchView(std::weak_ptr<ui::TextFieldDelegate> delegate) {
    auto f = ui::make<IMTextField>();
    f->setBorderStyle(ui::TextBorderStyle::None);
    f->delegate = std::move(delegate);
    f->setBackgroundColor(ui::Color::whiteColor());
    f->setFont(ui::Font::systemFont(14));
    f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    // The version is compared as a number, since as text "10" would sort before "7". strtod stops
    // at the second dot, so "6.1.3" reads as 6.1 and keeps the default tint.
    if (std::strtod(fd::Device::current().systemVersion().c_str(), nullptr) >= 7) f->setTintColor(ui::Color::systemBlue());
    f->setLeftView(searchIcon("search_brown_tf"));
    f->setLeftViewMode(ui::TextFieldViewMode::Always);
    return f;
}
