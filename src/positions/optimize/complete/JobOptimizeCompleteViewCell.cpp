#include "positions/optimize/complete/JobOptimizeCompleteViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

JobOptimizeCompleteViewCell::JobOptimizeCompleteViewCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::im32pxFont());
    titleLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    titleLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(titleLabel);
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::imSepLineColor());
    contentView().addSubview(lineView);
}

std::string JobOptimizeCompleteViewCell::titleText() const { return titleLabel->text(); }

void JobOptimizeCompleteViewCell::setTitleText(const std::string& text) {
    titleLabel->setText(text);
    setNeedsLayout();
}

void JobOptimizeCompleteViewCell::setComplete(bool complete) {
    if (complete == complete_) return;
    complete_ = complete;
    if (complete) {
        if (!completeImageView) completeImageView = ui::make<ui::ImageView>(ui::Image::named("item_selected.png"));
        contentView().addSubview(completeImageView);
    } else if (completeImageView) {
        completeImageView->removeFromSuperview();
    }
    setNeedsLayout();
}

void JobOptimizeCompleteViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    titleLabel->sizeToFit();
    const ui::Size size = titleLabel->frame().size;
    titleLabel->setFrame(ui::Rect(15, (h - size.height) / 2, size.width, size.height));
    lineView->setFrame(ui::Rect(15, 42.5, w - 15, 0.5));
    if (completeImageView && complete_) {
        const ui::Size image = completeImageView->image() ? completeImageView->image()->size() : ui::Size{18, 18};
        completeImageView->setFrame(ui::Rect(w - image.width - 15, (h - image.height) / 2, image.width, image.height));
    }
}
