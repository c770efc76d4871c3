/*
 * Builds a table row with an icon on the left and a title beside it, and sets both together when
 * the row is filled.
 */
#include "workbench/desk/IMDeskNormalCell.h"

#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

IMDeskNormalCell::IMDeskNormalCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    iconView = ui::make<ui::ImageView>(ui::Rect{10, 10, 45, 45});
    contentView().addSubview(iconView);
    titleLabel = ui::make<ui::Label>();
    // The title starts after the left margin, the icon and a gap, at x 65.
    titleLabel->setFrame({10 + 45 + 10, 15, 160, 35});
    titleLabel->setFont(FontAdditions::imNormalFont());
    contentView().addSubview(titleLabel);
}

void IMDeskNormalCell::setUpIconImageNameContentString(const std::string& imageName, const std::string& text) {
    iconView->setImage(ui::Image::named(imageName));
    titleLabel->setText(text);
}
