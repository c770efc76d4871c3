#pragma once

#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Button;
class ImageView;
class Label;
class View;
}  // namespace ui

namespace payqv {

// The look shared by the payment and recharge screens.
namespace screenlayout {

inline const ui::Color kText = ui::Color::white(0x11 / 255.0);
inline const ui::Color kGrey = ui::Color::white(0x99 / 255.0);
inline const ui::Color kLine = ui::Color::white(0xD9 / 255.0);

// A clear label in the system font.
std::shared_ptr<ui::Label> label(const ui::Rect& frame, const std::string& text, double size, ui::Color colour);
// A card on the stretched "bg" picture, taking touches.
std::shared_ptr<ui::ImageView> card(const ui::Rect& frame);
// A separator line.
std::shared_ptr<ui::View> line(const ui::Rect& frame);
// The bar's title: the order's text in its font when it has one, else the bundle's picture.
std::shared_ptr<ui::View> titleView(const std::optional<ui::Font>& font, const std::optional<ui::Color>& colour,
                                    const std::string& text, const std::string& image, const ui::Rect& imageFrame);
// The "立即支付" button, disabled until a channel is chosen.
std::shared_ptr<ui::Button> payButton(const ui::Rect& frame, int tag);

}  // namespace screenlayout

}  // namespace payqv
