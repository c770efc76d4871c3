/*
 * Builds a row with a tick box and a name and reports taps on the box with the row number. The
 * cell does not change the tick itself: the delegate gets the box and decides its state.
 */
#include "customers/people/IMPeopleListCell.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"

IMPeopleListCell::IMPeopleListCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    selectBtn = ui::make<ui::Button>(ui::ButtonType::Custom);
    selectBtn->setImage(ui::Image::named("icon_check"), ui::StateNormal);
    selectBtn->setImage(ui::Image::named("icon_checked"), ui::StateSelected);
    selectBtn->addTarget(this, [this](ui::Control&) { btnClick(); }, ui::TouchUpInside);
    contentView().addSubview(selectBtn);
    nameLabel = ui::make<ui::Label>(ui::Rect(50, 0, 160, 40));
    nameLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(nameLabel);
}

void IMPeopleListCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double height = contentView().bounds().height();
    // Both are centred on the height: at 45 the box starts at y 7.5 and the name at 2.5.
    selectBtn->setFrame(ui::Rect(5, (height - 30) / 2, 30, 30));
    nameLabel->setFrame(ui::Rect(50, (height - 40) / 2, 160, 40));
}

void IMPeopleListCell::btnClick() {
    // rowIndex must be set each time the cell is reused, or the tap reports the old row.
    if (auto target = delegate.lock()) target->buttonClickRowIndex(*selectBtn, rowIndex);
}
