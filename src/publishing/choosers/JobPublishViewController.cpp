/*
 * Turns a set of vacancies into list rows and routes a tap on one of them to a publishing form.
 * Each row carries its vacancy in userData, and the tap handler reads it back from there, so both
 * ends must use the same pointer type. The handler reports the tap, lets the publishing manager
 * open the form, and closes the surrounding pop-up last.
 */
#include "publishing/choosers/JobPublishViewController.h"

#include "net/report/JobReport.h"
#include "foundation/Value.h"
#include "publishing/manager/JobPublishMgr.h"
#include "publishing/manager/JobPublishModel.h"
#include "widgets/popup/IMPopupView.h"

namespace {

// Null vacancies are left out, so row numbers can differ from positions in jobs; the vacancy has
// to be taken from userData and not looked up by index.
JobSimpleListViewController::Rows rowsFor(const std::vector<std::shared_ptr<JobPublishModel>>& jobs) {
    JobSimpleListViewController::Rows rows;
    for (const auto& job : jobs) {
        if (!job) continue;
        auto row = std::make_shared<JobSimpleListCellModel>();
        row->title = job->jobtitle.value_or("");
        row->userData = job;
        rows.push_back(row);
    }
    return rows;
}

}  // namespace

std::shared_ptr<JobPublishViewController> JobPublishViewController::initWithDataWithSelectedDataChooseType(
    const std::vector<std::shared_ptr<JobPublishModel>>& jobs, std::any selected, long chooseType) {
    return std::make_shared<JobPublishViewController>(jobs, std::move(selected), chooseType);
}

JobPublishViewController::JobPublishViewController(const std::vector<std::shared_ptr<JobPublishModel>>& jobs,
                                                   std::any selected, long type)
    : JobSimpleListViewController(rowsFor(jobs), std::move(selected)), chooseType(type) {}

void JobPublishViewController::tableViewItemClickHandlerWithCell(const std::shared_ptr<JobSimpleListCellModel>& item,
                                                                 ui::TableViewCell*) {
    const auto* held = item ? std::any_cast<std::shared_ptr<JobPublishModel>>(&item->userData) : nullptr;
    // An item without a vacancy is ignored before anything is reported or opened, and the pop-up
    // stays.
    if (!held || !*held) return;
    const auto job = *held;
    const std::string jobId = job->jobid.value_or("");
    fd::Value fields = fd::Value::object();
    fields["value"] = jobId;
    JobReport::jobPUReportWithDictionary("tjob_zvfb_zwlb_click", fields);
    auto popup = IMPopupView::imPopupView(*this);
    auto& manager = JobPublishMgr::sharePublishManager();
    // A missing jobid was read as an empty string, which differs from "0", so such a vacancy goes
    // on to the chooseType test.
    if (jobId == JobPublishModel::kOtherPositionId) {
        manager.setFromType(102);
        manager.showNormalPublishViewController();
    } else if (chooseType == JobPublishMgr::kChooseFastHire) {
        manager.showFastHirePublishViewController(job);
    } else {
        manager.showQuickPublishViewController(job);
    }
    if (popup) popup->dissmisPopupViewWithAnimated(true);
}
