/*
 * Creates the title, value and arrow once in the constructor and leaves their texts to the table's
 * data source. Frames are set only in layoutSubviews, so they follow the size the cell has at that
 * moment.
 */
#include "customers/follow/IMAddFollowRecordCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

IMAddFollowRecordCell::IMAddFollowRecordCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::make<ui::Label>();
    titleLabel->setTag(kTitleTag);
    titleLabel->setFont(FontAdditions::imNormalFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    contentView().addSubview(titleLabel);
    valueLabel = ui::make<ui::Label>();
    valueLabel->setTag(kValueTag);
    valueLabel->setFont(FontAdditions::imNormalFont());
    valueLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    contentView().addSubview(valueLabel);
    arrowView = ui::make<ui::ImageView>(ui::Image::named("login_arrowicon"));
    contentView().addSubview(arrowView);
}

void IMAddFollowRecordCell::layoutSubviews() {
    // The base class lays out first, since the frames below are computed from the content view's
    // bounds.
    ui::TableViewCell::layoutSubviews();
    const double width = contentView().bounds().width(), height = contentView().bounds().height();
    titleLabel->setFrame(ui::Rect(15, 0, 80, height));
    valueLabel->setFrame(ui::Rect(titleLabel->frame().maxX(), 0, 170, height));
    // Without the image, 8 x 13 stands in. In a 320 x 50 row that puts the arrow at x 297, y 18.5.
    ui::Size arrow = arrowView->image() ? arrowView->image()->size() : ui::Size{8, 13};
    arrowView->setFrame(ui::Rect(width - 15 - arrow.width, (height - arrow.height) / 2, arrow.width, arrow.height));
}
