/*
 * Adapts the general photo chooser to company photos by overriding its creation, layout and tap
 * hooks. The base class keeps the selection and drives the grid; the overrides supply
 * company-specific views, mark the first thumbnail as cover after a layout pass, and report the
 * album and camera taps once the base has handled them.
 */
#include "company/photos/JobCompanyImageChooseView.h"

#include "net/report/JobReport.h"
#include "company/photos/JobCompanyImageChooseControlView.h"
#include "company/photos/JobCompanyImageDragGridItemView.h"
#include "company/photos/JobImageChooseOptionView.h"
#include "foundation/Value.h"

std::shared_ptr<IMDragGridItemView> JobCompanyImageChooseView::createItemViewWithItem(
    const std::shared_ptr<IMDragGridItem>&) {
    auto view = ui::make<JobCompanyImageDragGridItemView>(ui::Rect{0, 0, 72, 72});
    view->setBackgroundColor(ui::Color::gray());
    view->isDrag = true;
    // sharedSelf() has to be cast back to this class before it can serve as the thumbnail's load
    // delegate.
    view->loadDelegate = std::static_pointer_cast<JobCompanyImageChooseView>(sharedSelf());
    return view;
}

void JobCompanyImageChooseView::layoutItemViewsComplete(IMDragGridView& grid) {
    IMImageChooseView::layoutItemViewsComplete(grid);
    bool first = true;
    // Sets the mark on every thumbnail, not just the first, so one that was dragged away from the
    // front loses it. With photos A, B reordered to B, A, this pass marks B and clears A.
    for (auto& view : grid.itemViews()) {
        if (auto* item = dynamic_cast<JobCompanyImageDragGridItemView*>(view.get())) item->setCover(first);
        first = false;
    }
}

std::shared_ptr<IMImageChooseControlView> JobCompanyImageChooseView::imImageChooseViewCreateControlView() {
    return ui::make<JobCompanyImageChooseControlView>();
}

std::shared_ptr<IMImageChooseOptionView> JobCompanyImageChooseView::imImageChooseViewCreateOptionView() {
    return ui::make<JobImageChooseOptionView>();
}

void JobCompanyImageChooseView::chooseOptionViewPhotoButtonOnTap(IMImageChooseOptionView& view) {
    IMImageChooseView::chooseOptionViewPhotoButtonOnTap(view);
    JobReport::jobPUReportWithDictionary("tjob_qyzl_tpscscxc_click", fd::Value());
}

void JobCompanyImageChooseView::chooseOptionViewCameraButtonOnTap(IMImageChooseOptionView& view) {
    IMImageChooseView::chooseOptionViewCameraButtonOnTap(view);
    JobReport::jobPUReportWithDictionary("tjob_qyzl_tpscscpz_click", fd::Value());
}
