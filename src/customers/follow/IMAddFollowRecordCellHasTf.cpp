/*
 * Builds a form row whose value can be typed. The constructor creates the title and field; the
 * screen supplies the text and the field's delegate, and layoutSubviews places both.
 */
#include "customers/follow/IMAddFollowRecordCellHasTf.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"

IMAddFollowRecordCellHasTf::IMAddFollowRecordCellHasTf(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::make<ui::Label>();
    titleLabel->setTag(kTitleTag);
    titleLabel->setFont(FontAdditions::imNormalFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    contentView().addSubview(titleLabel);
    textField = std::make_shared<IMTextField>();
    textField->setTag(kFieldTag);
    textField->setFont(FontAdditions::imNormalFont());
    textField->setPlaceholder(kPlaceholder);
    contentView().addSubview(textField);
}

void IMAddFollowRecordCellHasTf::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const double height = contentView().bounds().height();
    titleLabel->setFrame(ui::Rect(15, 0, 80, height));
    // The title ends at 15 + 80 = 95, so the field covers 95 to 265, the same column as the value
    // in IMAddFollowRecordCell.
    textField->setFrame(ui::Rect(titleLabel->frame().maxX(), 0, 170, height));
}
