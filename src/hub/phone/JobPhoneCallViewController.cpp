/*
 * Shows the paged list of phone looks and opens a row as a chat or as a resume. Each load makes a
 * new proxy with this screen as its delegate. The option field records the kind of load, and the
 * answer is handled by it: a next page is appended, while a first load or a refresh replaces the
 * list. tableViewData backs the table, so the cell and selection methods check the row against its
 * size before they read it.
 */
#include "hub/phone/JobPhoneCallViewController.h"

#include "hub/chat/JobChatMgr.h"
#include "hub/phone/JobPhoneCallTableViewCell.h"
#include "resumes/JobResumeDetailViewController.h"
#include "resumes/seekers/JobSeekerTableView.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"

void JobPhoneCallViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    setTitle(kTitle);
    // Pages count from 1, and requestData sends whatever this field holds.
    currentPage = 1;
    const auto bounds = view()->bounds();
    tableView = ui::make<JobSeekerTableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 64));
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto self = std::static_pointer_cast<JobPhoneCallViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
    createRefreshTableHeader(*tableView);
    requestData();
    option = kFirstLoad;
    JobReport::jobPUReportWithDictionary("tjob_qzzgl_dianh_show", fd::Value{{"from", "0"}});
}

void JobPhoneCallViewController::viewWillAppear(bool animated) {
    IMBasePullToRefreshViewController::viewWillAppear(animated);
    if (!tableView) return;
    if (auto selected = tableView->indexPathForSelectedRow()) tableView->deselectRowAtIndexPath(*selected, false);
}

void JobPhoneCallViewController::requestData() {
    auto proxy = JobPhoneCallProxy::create();
    proxy->jobPhoneCallDelegate = std::static_pointer_cast<JobPhoneCallViewController>(shared_from_this());
    // Without a user id the request goes out with an empty uid text.
    auto uid = IMMemMgr::sharedInstance().uid.get();
    proxy->getPhonesWithUIDPageNum(uid ? std::to_string(*uid) : std::string(), currentPage);
}

void JobPhoneCallViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    option = kRefresh;
    // Set before requestData, which reads it. The rows stay in place until an answer replaces
    // them.
    currentPage = 1;
    requestData();
}

void JobPhoneCallViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    option = kNextPage;
    // Raised before the request and lowered again by getRequestFiald: if page 3 fails, the field
    // returns to 2 and the next pull asks for page 3 again.
    ++currentPage;
    requestData();
}

void JobPhoneCallViewController::getRequestSuccess(const fd::Value& rows) {
    if (!tableView) return;
    if (option == kNextPage) {
        for (const auto& row : rows) tableViewData.push_back(row);
        doneMoreLoadingTableViewData(*tableView);
    } else {
        tableViewData.assign(rows.begin(), rows.end());
        currentPage = 1;
        doneReloadingTableViewData(*tableView);
    }
    // Tests the whole list and not the page that came, so an empty next page after loaded rows
    // brings no empty notice.
    if (tableViewData.empty()) initWarnView();
    tableView->reloadData();
    // A full page of 30 rows may have more behind it, so the footer stays; 29 rows mean the end.
    // If the last page has exactly 30, one more request brings an empty page and removes the
    // footer.
    if (rows.size() >= JobPhoneCallProxy::kPageSize) setMoreLoadTableFooter(*tableView);
    else removeMoreLoadFooterView(*tableView);
    IMUIUtility::hideLoading();
}

void JobPhoneCallViewController::getRequestFiald(const std::string& message) {
    FD_LOG("phone looks: %s", message.c_str());
    if (!tableView) return;
    if (option == kNextPage) {
        // Nothing was appended, so the rows and the footer are left as they are.
        --currentPage;
        doneMoreLoadingTableViewData(*tableView);
        return;
    }
    initWarnView();
    doneReloadingTableViewData(*tableView);
}

void JobPhoneCallViewController::initWarnView() {
    if (tableView) tableView->initWarnViewWithStrTextBtnTargetSelector(kEmptyText, kEmptyButton);
}

std::shared_ptr<ui::TableViewCell> JobPhoneCallViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    // The identifier must match the one given to create below, or no cell would ever be reused.
    auto cell = std::dynamic_pointer_cast<JobPhoneCallTableViewCell>(table.dequeueReusableCellWithIdentifier("cell_identifier"));
    if (!cell) cell = JobBaseResumeCell::create<JobPhoneCallTableViewCell>("cell_identifier");
    if (path.row >= 0 && size_t(path.row) < tableViewData.size()) cell->initData(tableViewData[size_t(path.row)]);
    return cell;
}

void JobPhoneCallViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // The row is checked because the list may have changed since the table was drawn.
    if (path.row < 0 || size_t(path.row) >= tableViewData.size()) return;
    hidesBottomBarWhenPushed = true;
    const fd::Value& row = tableViewData[size_t(path.row)];
    auto resume = JobResumeModel::initWithDictionary(row);
    const int64_t type = row.contains("type") ? ValueReading::longLongValue(row.at("type")) : 0;
    // The type for which the cell hides its call button opens a chat; every other type opens the
    // resume.
    if (type == 5) {
        IMChatInputParamModel params;
        // Fields that are missing or null are skipped, so params keeps its own defaults for them.
        if (row.contains("ruserid") && !row.at("ruserid").is_null()) params.uid = ValueReading::description(row.at("ruserid"));
        if (row.contains("name") && !row.at("name").is_null()) params.account = ValueReading::description(row.at("name"));
        params.source = 4;
        if (row.contains("applyposition") && !row.at("applyposition").is_null())
            params.dataObj = ValueReading::description(row.at("applyposition"));
        // Kept in a member, so the chat helper outlives this method.
        jobChat = JobChatMgr::create();
        jobChat->showChatViewWithDataWithResume(*this, params, resume);
        return;
    }
    // Overwrites the id taken from the row, so the detail screen gets 0 whatever the server sent.
    resume->setId(fd::Value(int64_t(0)));
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 2);
    detail->setReportFromType(111);
    detail->hidesBottomBarWhenPushed = true;
    if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}
