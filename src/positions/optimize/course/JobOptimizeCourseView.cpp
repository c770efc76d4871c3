/*
 * Places a remark label below the banner of the base optimisation table. build makes the label
 * after the base parts, and layoutSubviews positions it and derives the header height from it,
 * reinstalling the header when that height changes.
 */
#include "positions/optimize/course/JobOptimizeCourseView.h"

#include "base/screen/ColorAdditions.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "ui/Label.h"
#include "widgets/layout/Group.h"

std::shared_ptr<JobOptimizeCourseView> JobOptimizeCourseView::initWithFrame(const ui::Rect& frame) {
    auto view = ui::make<JobOptimizeCourseView>(frame);
    view->build();
    return view;
}

void JobOptimizeCourseView::build() {
    JobBaseTableView::build();
    remarkLabel = ui::make<ui::Label>();
    remarkLabel->setFont(ui::Font::systemFont(13));
    remarkLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#808080", 1));
    remarkLabel->setText("优化项目：");
    // Layout reads this size and does not measure the text again, so a changed text needs another
    // sizeToFit.
    remarkLabel->sizeToFit();
    headerContentView()->addSubview(remarkLabel);
    setTableFooterView(ui::make<ui::View>(ui::Rect(0, 0, frame().width(), 0)));
    layoutSubviews();
}

void JobOptimizeCourseView::layoutSubviews() {
    JobBaseTableView::layoutSubviews();
    if (!remarkLabel || !headerContentView()) return;
    const double banner = optimizeView()->frame().height();
    const ui::Size size = remarkLabel->frame().size;
    remarkLabel->setFrame(ui::Rect(15, banner + 10, size.width, size.height));
    // There is a gap of 10 above and below the label: a banner of 100 and a label of 16 give 136.
    const double height = banner + 10 + size.height + 10;
    if (height != headerHeight_) {
        headerHeight_ = height;
        headerContentView()->setFrame(ui::Rect(0, 0, bounds().width(), height));
        setTableHeaderView(headerContentView());
    }
}
