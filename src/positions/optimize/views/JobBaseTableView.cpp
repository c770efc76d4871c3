/*
 * Sets up a plain table whose header is a group filled by the optimisation banner. build() runs
 * after construction and reads the frame's width, so the table needs its real width when it is
 * created.
 */
#include "positions/optimize/views/JobBaseTableView.h"

#include "base/screen/ColorAdditions.h"
#include "positions/optimize/views/JobOptimizeButton.h"
#include "positions/optimize/views/JobOptimizeView.h"
#include "widgets/layout/Group.h"
#include "widgets/layout/LayoutElement.h"

std::shared_ptr<JobBaseTableView> JobBaseTableView::initWithFrame(const ui::Rect& frame) {
    auto table = ui::make<JobBaseTableView>(frame);
    table->build();
    return table;
}

JobBaseTableView::JobBaseTableView(const ui::Rect& frame) : ui::TableView(frame, ui::TableViewStyle::Plain) {}

void JobBaseTableView::build() {
    const double width = frame().width();
    headerContentView_ = ui::make<Group>(ui::Rect(0, 0, width, kBannerHeight));
    headerContentView_->setBackgroundColor(ColorAdditions::imLightBkgColor());
    optimizeView_ = JobOptimizeView::initWithFrame(ui::Rect(0, 0, width, kBannerHeight));
    // Top, left and right are pinned to the group, while the height stays the kBannerHeight given
    // in the frame.
    LayoutElement::setTop(*optimizeView_, 0);
    LayoutElement::setLeft(*optimizeView_, 0);
    LayoutElement::setRight(*optimizeView_, 0);
    LayoutElement::setIncludeInLayout(*optimizeView_, true);
    optimizeView_->setShowCustomOptimizeButton(false);
    optimizeView_->setTitleText("您的招聘效果可以优化！");
    // State 1 is also a new button's initial state, so this call returns early and only spells out
    // the starting state.
    optimizeView_->optimizeButton()->setButtonState(1);
    headerContentView_->addSubview(optimizeView_);
    setTableHeaderView(headerContentView_);
}
