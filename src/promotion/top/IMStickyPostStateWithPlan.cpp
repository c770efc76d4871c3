/*
 * Lays out and fills the page for a planned placement. Rows are created first by the factory, and
 * setStickyPostStateDM then writes the first day, last day and daily times into them. The base
 * class does the shared layout and the push, and this class supplies the edit-plan screen and the
 * cancel question.
 */
#include "promotion/top/IMStickyPostStateWithPlan.h"

#include "base/DateAdditions.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostStateDataModel.h"
#include "promotion/top/IMStickyPostWtihEditPlanViewController.h"
#include "ui/Label.h"

std::shared_ptr<IMStickyPostStateWithPlan> IMStickyPostStateWithPlan::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    auto page = std::make_shared<IMStickyPostStateWithPlan>(std::move(info));
    // Has to run before setStickyPostStateDM, which uses the three value labels without checking
    // them.
    page->initData();
    return page;
}

IMStickyPostStateWithPlan::IMStickyPostStateWithPlan(std::shared_ptr<IMStickyPostReqInfo> info)
    : StickyPostStatePage(std::move(info)) {}

void IMStickyPostStateWithPlan::initData() {
    const double pageBottom = addTitleAndPageRows();
    startTimeValueLabel = addRow(pageBottom + 10, "business_stickypost_state_starttimedesc", startTimeDescLabel);
    // Each row starts 10 below the bottom of the one before, so a label ending at 120 puts the
    // next row at 130. The order of these calls is therefore the order on the page.
    endTimeValueLabel = addRow(startTimeValueLabel->frame().maxY() + 10, "business_stickypost_state_endtimedesc", endTimeDescLabel);
    timeValueLabel = addRow(endTimeValueLabel->frame().maxY() + 10, "business_stickypost_state_timedesc", timeDescLabel);
    editPlanStickyPost = addChangeRowAndCancel(timeValueLabel->frame().maxY(), "business_stickypost_state_editdesc");
}

void IMStickyPostStateWithPlan::setStickyPostStateDM(std::shared_ptr<IMStickyPostStateDataModel> state) {
    StickyPostStatePage::setStickyPostStateDM(std::move(state));
    if (!stickyPostStateDM) return;
    const auto& record = *stickyPostStateDM;
    // Only the day is shown, so the time of day in the milliseconds is dropped. A missing value
    // counts as 0, the start of 1970.
    startTimeValueLabel->setText(DateAdditions::dateFormatString(record.projectTime.value_or(0) / 1000, "yyyy-MM-dd"));
    endTimeValueLabel->setText(DateAdditions::dateFormatString(record.endTime.value_or(0) / 1000, "yyyy-MM-dd"));
    // The daily times come as ready text from the record and are not computed here.
    timeValueLabel->setText(record.dispDateMsg.value_or(""));
}

// Gives an empty text both before a record is set and when the record has no cancelMsg.
std::string IMStickyPostStateWithPlan::cancelQuestion() const {
    return stickyPostStateDM ? stickyPostStateDM->cancelMsg.value_or("") : "";
}

void IMStickyPostStateWithPlan::goToEditPlanViewController() { openChangeScreen(); }

void IMStickyPostStateWithPlan::openChangeScreen() {
    pushChangeScreen(IMStickyPostWtihEditPlanViewController::initWithStickyPostReqInfo(stickyPostReqInfo));
}
