/*
 * Places a title of fixed width and, beside it, a text field that takes the rest of the row, both
 * centred on the row's height.
 */
#include "settings/myinfo/IMMyInfoTableViewCellOfLabelAndTextField.h"

#include <algorithm>

namespace {
constexpr double kLineHeight = 30;
}

IMMyInfoTableViewCellOfLabelAndTextField::IMMyInfoTableViewCellOfLabelAndTextField(ui::TableViewCellStyle style,
                                                                                   const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    labelOfCell = ui::make<ui::Label>();
    textFieldOfCell = ui::make<ui::TextField>();
    textFieldOfCell->setTextColor(ui::Color::gray());
    textFieldOfCell->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    contentView().addSubview(labelOfCell);
    contentView().addSubview(textFieldOfCell);
}

void IMMyInfoTableViewCellOfLabelAndTextField::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    labelOfCell->setFrame({20, (h - kLineHeight) / 2, 100, kLineHeight});
    const double left = labelOfCell->frame().maxX() + 5;
    // The label ends at 120, so the field starts at 125; in a row 320 wide it gets 320 - 10 - 125
    // = 185. Below a width of 135 the result would be negative, and max holds it at 0.
    textFieldOfCell->setFrame({left, (h - kLineHeight) / 2, std::max(0.0, w - 10 - left), kLineHeight});
}
