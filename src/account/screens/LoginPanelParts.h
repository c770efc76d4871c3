#pragma once
#include "base/screen/IMTextField.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include <memory>
#include <string>

// What the two login panels share: the grey background, the white two-row input panel with
// its hairlines and captions, and the texts of the string table.
namespace loginpanel {

// The string table's text for a key, empty when the table has none.
std::string text(const std::string& key);

// The background that holds everything: #efefef, taking touches for its subviews.
std::shared_ptr<ui::ImageView> makeBackground(const ui::Rect& bounds);

// The white input panel (W x 88 at `top`) with its three hairlines and two captions of
// `captionWidth`; the two fields are added after the captions.
struct InputPanel {
    std::shared_ptr<ui::View> panel;
    std::shared_ptr<ui::Label> accountLab, passwordLab;
};
InputPanel makeInputPanel(double width, double top, const std::string& accountCaption,
                          const std::string& passwordCaption, double captionWidth);

// An input field of 17 pt with its placeholder key in #e4e4e4.
std::shared_ptr<IMTextField> makeField(const ui::Rect& frame, const std::string& placeholderKey);

// A plain text button in `font` and `color` for the normal and highlighted states.
std::shared_ptr<ui::Button> makeTextButton(const ui::Rect& frame, const std::string& title, const ui::Font& font,
                                           const ui::Color& color);

}  // namespace loginpanel
