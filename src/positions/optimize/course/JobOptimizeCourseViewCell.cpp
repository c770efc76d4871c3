#include "positions/optimize/course/JobOptimizeCourseViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

JobOptimizeCourseViewCell::JobOptimizeCourseViewCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(ui::Font::systemFont(13));
    titleLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#1B1B1B", 1));
    titleLabel->setBackgroundColor(ui::Color::clear());
    contentView().addSubview(titleLabel);
    lineView = ui::make<ui::View>();
    lineView->setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#E1E2E3", 1));
    contentView().addSubview(lineView);
}

std::string JobOptimizeCourseViewCell::titleText() const { return titleLabel->text(); }

void JobOptimizeCourseViewCell::setTitleText(const std::string& text) {
    titleLabel->setText(text);
    setNeedsLayout();
}

void JobOptimizeCourseViewCell::setComplete(bool complete) {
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

void JobOptimizeCourseViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    titleLabel->sizeToFit();
    const ui::Size size = titleLabel->frame().size;
    titleLabel->setFrame(ui::Rect(15, (h - size.height) / 2, size.width, size.height));
    lineView->setFrame(ui::Rect(15, h - 0.5, ui::Screen::main().bounds().width() - 15, 0.5));
    if (completeImageView && complete_) {
        const ui::Size image = completeImageView->image() ? completeImageView->image()->size() : ui::Size{18, 18};
        completeImageView->setFrame(ui::Rect(w - image.width - 15, (h - image.height) / 2, image.width, image.height));
    }
}
