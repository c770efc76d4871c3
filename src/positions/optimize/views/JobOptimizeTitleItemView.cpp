/*
 * Pairs a title label with a count label in a horizontal box. Both setters follow the same path:
 * store the text in the label, fit the label to it, then ask the box to lay out again.
 */
#include "positions/optimize/views/JobOptimizeTitleItemView.h"

#include "base/screen/ColorAdditions.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "widgets/layout/LayoutElement.h"

namespace {
// Shared setup for both labels, which differ only in colour. Each is marked for inclusion so that
// the box arranges it.
std::shared_ptr<ui::Label> optimizeItemLabel(ui::Color color) {
    auto label = ui::make<ui::Label>();
    label->setFont(ui::Font::systemFont(13));
    label->setTextColor(color);
    label->setBackgroundColor(ui::Color::clear());
    LayoutElement::setIncludeInLayout(*label, true);
    return label;
}

// Resizes the label to its text and restores its old origin, leaving any move to the box's next
// layout.
void optimizeSizeKeepingOrigin(ui::Label& label) {
    const ui::Point origin = label.frame().origin;
    label.sizeToFit();
    label.setFrame(ui::Rect(origin.x, origin.y, label.frame().width(), label.frame().height()));
}
}  // namespace

std::shared_ptr<JobOptimizeTitleItemView> JobOptimizeTitleItemView::initWithFrame(const ui::Rect& frame) {
    auto item = ui::make<JobOptimizeTitleItemView>(frame);
    item->build();
    return item;
}

void JobOptimizeTitleItemView::build() {
    setBackgroundColor(ui::Color::clear());
    setPaddingLeft(0);
    setPaddingRight(0);
    setGap(2);
    setMeasureSizes(true);
    titleLabel = optimizeItemLabel(ColorAdditions::colorWithStringColorAlpha("#808080", 1));
    // The title is added before the count, which puts it on the left.
    addSubview(titleLabel);
    countLabel = optimizeItemLabel(ColorAdditions::imQvOrangeColor());
    addSubview(countLabel);
}

std::string JobOptimizeTitleItemView::titleText() const { return titleLabel->text(); }

void JobOptimizeTitleItemView::setTitleText(const std::string& text) {
    titleLabel->setText(text);
    optimizeSizeKeepingOrigin(*titleLabel);
    // A title of another width shifts where the count belongs, so the box has to be laid out even
    // though the count is unchanged.
    setNeedsLayout();
}

std::string JobOptimizeTitleItemView::countText() const { return countLabel->text(); }

void JobOptimizeTitleItemView::setCountText(const std::string& text) {
    countLabel->setText(text);
    optimizeSizeKeepingOrigin(*countLabel);
    setNeedsLayout();
}
