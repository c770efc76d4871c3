/*
 * Lays out and fills the page for an immediate or free placement. The factory creates the rows
 * first, and setStickyPostStateDM later writes the period into them and shows or hides the prolong
 * row. The base class does the shared layout and the push, and this class supplies the prolong
 * screen and the cancel question.
 */
#include "promotion/top/IMStickyPostStateWithNowAndFree.h"

#include "base/DateAdditions.h"
#include "base/screen/FontAdditions.h"
#include "promotion/top/IMDataItemLabelView.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostStateDataModel.h"
#include "promotion/top/IMStickyPostWithProlongViewController.h"
#include "ui/Label.h"

std::shared_ptr<IMStickyPostStateWithNowAndFree> IMStickyPostStateWithNowAndFree::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    auto page = std::make_shared<IMStickyPostStateWithNowAndFree>(std::move(info));
    // Called after construction because a virtual call from the base constructor would not reach
    // this override. It also creates the labels that setStickyPostStateDM writes to.
    page->initData();
    return page;
}

IMStickyPostStateWithNowAndFree::IMStickyPostStateWithNowAndFree(std::shared_ptr<IMStickyPostReqInfo> info)
    : StickyPostStatePage(std::move(info)) {}

void IMStickyPostStateWithNowAndFree::initData() {
    const double pageBottom = addTitleAndPageRows();
    timeValueLabel = addRow(pageBottom + 10, "business_stickypost_state_timedesc", timeDescLabel);
    timeValueLabel->setFont(FontAdditions::imSmallFont());
    continueStickyPost = addChangeRowAndCancel(timeValueLabel->frame().maxY(), "business_stickypost_state_continuedesc");
}

void IMStickyPostStateWithNowAndFree::setStickyPostStateDM(std::shared_ptr<IMStickyPostStateDataModel> state) {
    StickyPostStatePage::setStickyPostStateDM(std::move(state));
    if (!stickyPostStateDM) return;
    const auto& record = *stickyPostStateDM;
    // "hh": the 12-hour clock.
    const char* pattern = "yyyy-MM-dd hh:mm";
    // The record has milliseconds and the formatter takes seconds, so 1700000000000 becomes
    // 1700000000. A missing time counts as 0.
    timeValueLabel->setText(DateAdditions::dateFormatString(record.startTime.value_or(0) / 1000, pattern) + "~" +
                            DateAdditions::dateFormatString(record.endTime.value_or(0) / 1000, pattern));
    // A missing toptype reads as -1, which is not kFree, so the row shows. Both outcomes are set,
    // so a later record can bring a hidden row back.
    continueStickyPost->setHidden(record.toptype.value_or(-1) == IMStickyPostCode::kFree);
}

// The question is this record's msg, where the planned page uses cancelMsg. It is empty until a
// record is set.
std::string IMStickyPostStateWithNowAndFree::cancelQuestion() const {
    return stickyPostStateDM ? stickyPostStateDM->msg.value_or("") : "";
}

void IMStickyPostStateWithNowAndFree::gpToContinueStickyPost() { openChangeScreen(); }

void IMStickyPostStateWithNowAndFree::openChangeScreen() {
    pushChangeScreen(IMStickyPostWithProlongViewController::initWithStickyPostReqInfo(stickyPostReqInfo));
}
