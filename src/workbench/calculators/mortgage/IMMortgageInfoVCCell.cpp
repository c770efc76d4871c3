/*
 * Builds a table row with a text label and a check image kept at its right edge; the image starts
 * hidden, and whoever fills the row decides whether it shows.
 */
#include "workbench/calculators/mortgage/IMMortgageInfoVCCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/ImageView.h"

IMMortgageInfoVCCell::IMMortgageInfoVCCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    textLabel().setTextColor(ColorAdditions::imDarkGrayColor());
    textLabel().setFont(FontAdditions::imNormalFont());
    markImgView = ui::make<ui::ImageView>(ui::Image::named("sendSuccess"));
    markImgView->setHidden(true);
    contentView().addSubview(markImgView);
}

void IMMortgageInfoVCCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    const ui::Rect b = contentView().bounds();
    // Placed anew on each layout pass: in a content view of 320 by 44 the mark lands at x 285, y
    // 12.
    markImgView->setFrame(ui::Rect(b.width() - 15 - kMarkSide, (b.height() - kMarkSide) / 2, kMarkSide, kMarkSide));
}
