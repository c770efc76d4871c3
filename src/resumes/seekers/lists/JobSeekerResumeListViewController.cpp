/*
 * Runs the paging cycle of the resume lists: send a request, append the answer to arrCellData,
 * reload the table and offer the next page. Each list request gets a ticket, and ticketed answers
 * pass droppedAsStale before the plain finish methods handle them. Answers with other tags go to
 * the subclass through filterReply. pageIndex names the next page to request, and setting it to 1
 * before requestResumeList starts the list again.
 */
#include "resumes/seekers/lists/JobSeekerResumeListViewController.h"

#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "resumes/seekers/JobSeekerTableView.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"

#include <algorithm>
#include <cctype>

// The request object and the table are shared and may outlive this screen, so the links back to it
// are cut here.
JobSeekerResumeListViewController::~JobSeekerResumeListViewController() {
    if (request) request->delegate.reset();
    if (tableView) {
        tableView->dataSource.reset();
        tableView->setDelegate({});
    }
}

void JobSeekerResumeListViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    JobReport::jobPUReportWithDictionary(showEvent(), fd::Value());
    // Has to exist before sendFirstRequests: subclasses use it directly there, and
    // requestResumeList does nothing without it.
    request = JobSeekerNetRequest::initWithDelegate(selfAs<JobSeekerNetRequestDeletate>());
    const ui::Rect bounds = view()->bounds();
    tableView = ui::make<JobSeekerTableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - tableHeightInset()));
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView->dataSource = selfAs<ui::TableViewDataSource>();
    tableView->setDelegate(selfAs<ui::TableViewDelegate>());
    view()->addSubview(tableView);
    createRefreshTableHeader(*tableView);
    // Comes last, so that the table and its refresh header are in place for the answers.
    sendFirstRequests();
}

void JobSeekerResumeListViewController::requestResumeList() {
    if (!request) return;
    // Clearing when the request is sent lets the answer simply be appended, whether it is the
    // first page or a later one.
    if (pageIndex == 1) arrCellData.clear();
    JobResumeRequestModel model;
    model.uid = IMMemMgr::sharedInstance().uid_64();
    model.type = listType();
    model.p = pageIndex;
    model.ps = kPageSize;
    // Runs after the common fields are set, so a subclass can add to them or replace them.
    addFilters(model);
    // The first request carries ticket 1. If a filter choice sends ticket 2 before that answer
    // comes, answer 1 is dropped on arrival.
    request->sendResumeListWithReqModel(model, ++listTicket_);
}

void JobSeekerResumeListViewController::endLoading() {
    if (!tableView) return;
    doneReloadingTableViewData(*tableView);
    doneMoreLoadingTableViewData(*tableView);
}

// Call this before reloadData, which decides whether the placeholder is shown. With rows present
// nothing new is built.
void JobSeekerResumeListViewController::prepareEmptyPlaceholder() {
    if (tableView && arrCellData.empty())
        tableView->initWarnViewWithStrTextBtnTargetSelector(emptyText(), kSearchButtonTitle, this);
}

bool JobSeekerResumeListViewController::droppedAsStale(int tag, uint64_t ticket) {
    if (tag != JobSeekerNetRequest::kResumes || ticket == listTicket_) return false;
    // Suppose the footer sent ticket 3 and a pull-down then sent 4. Answer 3 is dropped, but the
    // footer's loading state must still end, and the normal path through endLoading is skipped.
    if (ticket == footerTicket_ && tableView) doneMoreLoadingTableViewData(*tableView);
    return true;
}

void JobSeekerResumeListViewController::requestFinishWithModelAndTagForTicket(
    const std::shared_ptr<JobSeekerListReply>& model, int tag, uint64_t ticket) {
    if (!droppedAsStale(tag, ticket)) requestFinishWithModelAndTag(model, tag);
}

void JobSeekerResumeListViewController::requestFinishWithFailAndTagForTicket(const std::string& message, int tag,
                                                                           uint64_t ticket) {
    if (!droppedAsStale(tag, ticket)) requestFinishWithFailAndTag(message, tag);
}

void JobSeekerResumeListViewController::requestFinishWithModelAndTag(const std::shared_ptr<JobSeekerListReply>& model,
                                                                     int tag) {
    if (tag == JobSeekerNetRequest::kResumes) {
        // A missing model is treated as an empty page, which ends the paging below.
        const auto page = model ? model->entries<JobResumeModel>() : std::vector<std::shared_ptr<JobResumeModel>>{};
        arrCellData.insert(arrCellData.end(), page.begin(), page.end());
        prepareEmptyPlaceholder();
        endLoading();
        if (tableView) {
            tableView->reloadData();
            // A full page of 30 suggests there is more, so the footer stays; 29 removes it. With
            // exactly 60 resumes, a third request returns nothing and removes it then.
            if (static_cast<int>(page.size()) >= kPageSize) {
                ++pageIndex;
                setMoreLoadTableFooter(*tableView);
            } else {
                removeMoreLoadFooterView(*tableView);
            }
        }
    } else {
        // Passes a default reply in place of a missing model, since the hook takes a reference.
        filterReply(model ? *model : JobSeekerListReply(), tag);
    }
    replyArrived(tag, false);
}

// pageIndex is not advanced, so the next load-more asks for the failed page again.
void JobSeekerResumeListViewController::requestFinishWithFailAndTag(const std::string& message, int tag) {
    replyArrived(tag, true);
    // The delivered list's filter requests leave the list as it is.
    if (listType() != 2 || tag == JobSeekerNetRequest::kResumes) {
        prepareEmptyPlaceholder();
        endLoading();
    }
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void JobSeekerResumeListViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    // Must come before the request, which reads it both to clear the rows and to fill in the page
    // number.
    pageIndex = 1;
    requestResumeList();
}

void JobSeekerResumeListViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    requestResumeList();
    // Copied after the call, because requestResumeList has just advanced listTicket_; copied
    // earlier it would name the previous request.
    footerTicket_ = listTicket_;
}

void JobSeekerResumeListViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (arrCellData.empty() || path.row < 0 || path.row >= static_cast<int>(arrCellData.size())) return;
    // Copies the shared pointer, so the resume stays valid even if the vector changes while the
    // detail screen opens.
    auto resume = arrCellData[static_cast<size_t>(path.row)];
    if (resume->isdel.value_or(0) == 1) return;  // the job seeker deleted it
    if (reloadsBeforeOpening() && tableView) tableView->reloadData();
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 2);
    detail->hidesBottomBarWhenPushed = true;
    detail->setReportFromType(reportFromType());
    detail->delegate = selfAs<JobResumeDetailDelegate>();
    resumeDetailViewController = detail;
    auto pusher = currentViewController.lock();
    // Without a live pusher in a navigation controller, the detail screen is created and kept but
    // not pushed.
    if (auto* navigation = pusher ? pusher->navigationController() : nullptr) navigation->pushViewController(detail, true);
}

void JobSeekerResumeListViewController::callPhoneActionWithPhoneNum(const std::optional<std::string>& phone) {
    // Removes the web view of the previous call, so that they don't pile up in the view.
    if (callWebview && callWebview->superview()) callWebview->removeFromSuperview();
    std::string dialled;
    // Only dialling characters reach the "tel:" address.
    if (JobResumeModel::isUsableText(phone)) dialled = IMUtilityPhone::dialledNumber(*phone);
    // Covers a missing number, an unusable one and one that has no dialling characters left.
    if (dialled.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(kBadPhoneText, nullptr);
        return;
    }
    callWebview = IMWebView::init();
    // Stays hidden because it only serves to open the "tel:" address.
    callWebview->setHidden(true);
    callWebview->loadRequest("tel:" + dialled);
    view()->addSubview(callWebview);
}

void JobSeekerResumeListViewController::callPhoneActionWithModel(const std::optional<std::string>& phone) {
    callPhoneActionWithPhoneNum(phone);
}

void JobSeekerResumeListViewController::jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>&) {
    // Redraws from arrCellData, so the argument is not needed.
    if (tableView) tableView->reloadData();
}

void JobSeekerResumeListViewController::jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) {
    // Compares pointers, not contents: only the very object held in the list is removed.
    // didSelectRowAtIndexPath gives the detail screen that same pointer.
    arrCellData.erase(std::remove(arrCellData.begin(), arrCellData.end(), resume), arrCellData.end());
    if (tableView) tableView->reloadData();
}
