/*
 * Lays out a row with a title at the left, a line placed by the subclass and an optional tick at
 * the right. The setters change content and request a layout; layoutSubviews() does all the
 * positioning.
 */
#include "positions/optimize/views/JobOptimizeTickCell.h"

#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

JobOptimizeTickCell::JobOptimizeTickCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::make<ui::Label>();
    titleLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(titleLabel);
    lineView = ui::make<ui::View>();
    contentView().addSubview(lineView);
}

std::string JobOptimizeTickCell::titleText() const { return titleLabel->text(); }

void JobOptimizeTickCell::setTitleText(const std::string& text) {
    titleLabel->setText(text);
    setNeedsLayout();
}

void JobOptimizeTickCell::setComplete(bool complete) {
    if (complete == complete_) return;
    complete_ = complete;
    if (complete) {
        // The image view is kept after the row is unticked, so ticking it again adds the same one
        // back instead of loading another.
        if (!completeImageView) completeImageView = ui::make<ui::ImageView>(ui::Image::named("item_selected.png"));
        contentView().addSubview(completeImageView);
    } else if (completeImageView) {
        completeImageView->removeFromSuperview();
    }
    setNeedsLayout();
}

void JobOptimizeTickCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    titleLabel->sizeToFit();
    const ui::Size size = titleLabel->frame().size;
    titleLabel->setFrame(ui::Rect(15, (h - size.height) / 2, size.width, size.height));
    // lineFrame() is pure virtual, so it is asked for here and not in the constructor, where the
    // subclass part does not exist yet.
    lineView->setFrame(lineFrame(w, h));
    if (completeImageView && complete_) {
        // If the image could not be loaded, 18 x 18 stands in for its size. In a 320 x 44 row that
        // puts the tick at (287, 13).
        const ui::Size image = completeImageView->image() ? completeImageView->image()->size() : ui::Size{18, 18};
        completeImageView->setFrame(ui::Rect(w - image.width - 15, (h - image.height) / 2, image.width, image.height));
    }
}
