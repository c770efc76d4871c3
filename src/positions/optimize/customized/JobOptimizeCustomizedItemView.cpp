/*
 * Builds a strip with one line of text between two hairlines. initWithFrame() creates the view and
 * then calls build(), which adds the subviews; layoutSubviews() places them and dereferences all
 * three, so build() must run before the first layout.
 */
#include "positions/optimize/customized/JobOptimizeCustomizedItemView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "ui/Label.h"

std::shared_ptr<JobOptimizeCustomizedItemView> JobOptimizeCustomizedItemView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobOptimizeCustomizedItemView>(frame);
    view->build();
    return view;
}

void JobOptimizeCustomizedItemView::build() {
    setBackgroundColor(ColorAdditions::imLightBkgColor());
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::im26pxFont());
    titleLabel->setTextColor(ColorAdditions::imLightGrayColor());
    titleLabel->setBackgroundColor(ui::Color::clear());
    titleLabel->setText("根据您的需求，可以定制优化以下项目");
    titleLabel->sizeToFit();
    addSubview(titleLabel);
    const ui::Color grey = ui::Color::rgba(0.8, 0.8, 0.8);
    topLine = ui::make<ui::View>();
    topLine->setBackgroundColor(grey);
    addSubview(topLine);
    bottomLine = ui::make<ui::View>();
    bottomLine->setBackgroundColor(grey);
    addSubview(bottomLine);
}

void JobOptimizeCustomizedItemView::layoutSubviews() {
    Group::layoutSubviews();
    const double w = bounds().width(), h = bounds().height();
    // The width is the one sizeToFit() measured in build(); layout does not measure again, so a
    // new text or font needs another sizeToFit(). In a strip of kHeight 36 the label ends at the
    // lower edge (6 + 30).
    titleLabel->setFrame(ui::Rect(15, 6, titleLabel->frame().width(), 30));
    topLine->setFrame(ui::Rect(0, 0, w, 0.5));
    bottomLine->setFrame(ui::Rect(0, h - 0.5, w, 0.5));
}
