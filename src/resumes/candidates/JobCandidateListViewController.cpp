/*
 * Loads interview candidates page by page through JobFastRecruitProxy and shows them in a table
 * under the counts strip. viewDidLoad, the refresh header, the footer and the notification all end
 * in requestData, whose reply comes back to requestFinished; there the counts, the rows and,
 * through checkFootVisible, the next page number are updated. The filters and the embedding screen
 * have to be set before the view loads, because title, table height and first request read them
 * there. dataArray backs the row callbacks, and a tapped record is handed on by pointer, so the
 * detail works on the same object.
 */
#include "resumes/candidates/JobCandidateListViewController.h"

#include "resumes/candidates/JobCandidateDetailViewController.h"
#include "resumes/candidates/JobCandidateTableViewCell.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"

#include "base/ValueReading.h"
#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <algorithm>
#include <cctype>

namespace {

// Texts spelling out a missing value are refused in any letter case: "NULL" and "(null)" count as
// no name.
bool candidateNameUsable(const std::optional<std::string>& name) {
    if (!name || name->empty()) return false;
    std::string lower = *name;
    // The unsigned char parameter matters: tolower is undefined for negative values, which bytes
    // of Chinese names can be as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower != "null" && lower != "(null)";
}

void candidateReport(const char* name) { JobReport::jobPUReportWithDictionary(name, fd::Value::object()); }

}  // namespace

JobCandidateListViewController::JobCandidateListViewController() {
    // The block holds a bare `this`, and requestData calls shared_from_this, so the object has to
    // be made through a shared_ptr, as init() does.
    refreshObserver_ = fd::NotificationCenter::defaultCenter().observe(
        kRefreshNotification, nullptr, [this](const fd::Notification&) { requestData(); });
}

JobCandidateListViewController::~JobCandidateListViewController() {
    if (tableView) {
        tableView->dataSource.reset();
        tableView->setDelegate(nullptr);
    }
}

std::string JobCandidateListViewController::titleFor(const std::optional<std::string>& name,
                                                     const std::optional<int64_t>& isinvite) {
    // Being the booked list outranks the name. For other lists "司机" gives "司机候选人", and an unusable
    // name the general title.
    if (isinvite && *isinvite == 1) return "已约候选人";
    return candidateNameUsable(name) ? *name + "候选人" : "Zvell候选人";
}

std::string JobCandidateListViewController::headText(int64_t invited, int64_t left) {
    // For 3 booked and 5 left the strip reads "已约见3位面试人，剩余5次可面试机会", with the 5 in orange and the
    // rest in grey.
    return "<font color='#999999'>已约见" + std::to_string(invited) +
           "位面试人，剩余</font><font color='#FF7700'>" + std::to_string(left) +
           "</font><font color='#999999'>次可面试机会</font>";
}

void JobCandidateListViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    setTitle(titleFor(jName, isinvite));
    // Only an unset or 0 filter gets the button, so the booked list it opens does not offer it
    // again.
    if (!isinvite || *isinvite == 0) {
        candidateReport("tjob_zvhxr_yy_click");
        initNavigationRightTextButtonActionTarget("已约", &JobCandidateListViewController::alreadyInterview,
                                                  std::static_pointer_cast<JobCandidateListViewController>(shared_from_this()));
    }
    refreshHeadView();

    const auto screen = ui::Screen::main().bounds();
    double height = screen.height() - 64 - kHeadHeight;
    // Embedded, the table gives up another 89 points: on a screen 667 high it is 667 - 64 - 33 =
    // 570 standing alone and 481 embedded.
    if (!currentViewController.expired()) height -= 40 + 49;
    tableView = ui::make<ui::TableView>(ui::Rect(0, kHeadHeight, screen.width(), height), ui::TableViewStyle::Plain);
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    auto me = std::static_pointer_cast<JobCandidateListViewController>(shared_from_this());
    tableView->dataSource = std::shared_ptr<ui::TableViewDataSource>(me, static_cast<ui::TableViewDataSource*>(this));
    tableView->setDelegate(std::shared_ptr<ui::TableViewDelegate>(me, static_cast<ui::TableViewDelegate*>(this)));
    view()->addSubview(tableView);
    createRefreshTableHeader(*tableView);
    // The placeholder lies inside the table and starts hidden, so it does not claim an empty list
    // before the first reply.
    jobNoDataView = ui::make<JobNoDataView>(ui::Rect(0, 0, screen.width(), height));
    jobNoDataView->hideNoDataView();
    tableView->addSubview(jobNoDataView);

    // Taken down by requestFinished on success and failure alike; an embedded list does not put
    // one up.
    if (currentViewController.expired())
        IMUIUtility::showLoading(fd::Bundle::main().localizedString("Loading"));
    page = 1;
    requestData();
}

void JobCandidateListViewController::refreshHeadView() {
    const double width = ui::Screen::main().bounds().width();
    if (!headView) {
        headView = ui::make<ui::View>(ui::Rect(0, 0, width, kHeadHeight));
        headView->setBackgroundColor(ui::Color::rgba(229 / 255.0, 229 / 255.0, 229 / 255.0));
        auto icon = ui::make<ui::Button>();
        icon->setFrame(ui::Rect(15, (kHeadHeight - 10) / 2, 10, 10));
        icon->setImage(ui::Image::named("zvell_tz"));
        headView->addSubview(icon);
        headLabel = ui::make<ui::Label>(ui::Rect(32, 0, width - 32 - 15, kHeadHeight));
        headLabel->setFont(FontAdditions::im26pxFont());
        headLabel->setNumberOfLines(1);
        headLabel->setLineBreakMode(ui::LineBreakMode::TruncatingTail);
        headView->addSubview(headLabel);
        auto line = ui::make<ui::View>(ui::Rect(0, kHeadHeight - 0.5, width, 0.5));
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        headView->addSubview(line);
    }
    headLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(headText(inviteNum, candidateNum)));
    view()->addSubview(headView);
}

void JobCandidateListViewController::requestData() {
    if (!reProxy) reProxy = std::make_shared<JobFastRecruitProxy>();
    std::optional<std::string> state;
    if (isinvite) state = std::to_string(*isinvite);
    // The list owns the proxy, so the block holds it weakly; a reply after the list is gone is
    // dropped.
    std::weak_ptr<JobCandidateListViewController> weak =
        std::static_pointer_cast<JobCandidateListViewController>(shared_from_this());
    reProxy->getInterviewListWithJidIsInvitePageReqBlock(jid, state, page,
                                                          [weak](const fd::Value& result, bool success) {
                                                              if (auto list = weak.lock())
                                                                  list->requestFinished(result, success);
                                                          });
}

void JobCandidateListViewController::requestFinished(const fd::Value& result, bool success) {
    // Ends both the pull-down and the load-more state, as the reply does not tell which of them
    // asked for it.
    if (tableView) {
        doneReloadingTableViewData(*tableView);
        doneMoreLoadingTableViewData(*tableView);
    }
    IMUIUtility::hideLoading();
    if (success && result.is_object()) {
        // A count that is missing or null keeps its former value.
        if (result.contains("leftnum") && !result.at("leftnum").is_null())
            candidateNum = ValueReading::longLongValue(result.at("leftnum"));
        if (result.contains("datenum") && !result.at("datenum").is_null())
            inviteNum = ValueReading::longLongValue(result.at("datenum"));
        refreshHeadView();
        if (result.contains("resdata") && result.at("resdata").is_array() && !result.at("resdata").empty()) {
            // Old rows go only once page 1 has brought new ones, so a failed refresh keeps what is
            // on screen.
            if (page == 1) dataArray.clear();
            for (const auto& row : result.at("resdata")) dataArray.push_back(JobResumeModel::initWithDictionary(row));
            if (jobNoDataView) jobNoDataView->hideNoDataView();
            if (tableView) tableView->reloadData();
            checkFootVisible(static_cast<int64_t>(dataArray.size()));
            return;
        }
    }
    // Also reached by a failed request or one without rows; the placeholder appears only if no
    // earlier rows are held.
    if (dataArray.empty() && jobNoDataView) {
        jobNoDataView->showNoDataViewWithStrTextBtnTargetSelector(kEmptyText, std::nullopt, nullptr);
        jobNoDataView->showNoDataView();
    }
}

void JobCandidateListViewController::checkFootVisible(int64_t count) {
    if (!tableView) return;
    // Moving on only after rows have arrived means that a failed request for page 2 asks for page
    // 2 again. With 20 rows held after page 1 the next request is page 2; with 19 the footer goes.
    if (count >= kPageSize) {
        ++page;
        setMoreLoadTableFooter(*tableView);
    } else {
        removeMoreLoadFooterView(*tableView);
    }
}

void JobCandidateListViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& view) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(view);
    // Page 1 makes requestFinished replace the rows instead of appending.
    page = 1;
    requestData();
}

void JobCandidateListViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& view) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(view);
    // `page` already names the next page, since checkFootVisible advanced it.
    requestData();
}

ui::NavigationController* JobCandidateListViewController::pushingNavigation() {
    // An embedded list pushes through its host's navigation; without a live host it uses its own.
    if (auto host = currentViewController.lock()) return host->navigationController();
    return navigationController();
}

void JobCandidateListViewController::alreadyInterview() {
    // The new list gets the same position but no embedding screen, so it lays itself out and
    // pushes as one standing alone.
    auto booked = JobCandidateListViewController::init();
    booked->setIsinvite(1);
    booked->setJid(jid);
    booked->setJName(jName);
    booked->hidesBottomBarWhenPushed = true;
    if (auto* navigation = pushingNavigation()) navigation->pushViewController(booked, true);
}

std::shared_ptr<ui::TableViewCell> JobCandidateListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobCandidateTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = ui::make<JobCandidateTableViewCell>(kCellIdentifier);
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // A row beyond dataArray leaves the cell as it came; the height for such a row is 0.
    if (path.row >= 0 && size_t(path.row) < dataArray.size()) cell->initDataWithModel(dataArray[size_t(path.row)]);
    return cell;
}

std::optional<double> JobCandidateListViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= dataArray.size()) return 0.0;
    return JobCandidateTableViewCell::getHeightWithModel(dataArray[size_t(path.row)]);
}

void JobCandidateListViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || size_t(path.row) >= dataArray.size()) return;
    candidateReport(currentViewController.expired() ? "tjob_zvhxr_lbx_click" : "tjob_zvqzz_hxr_lbx_click");
    auto model = dataArray[size_t(path.row)];
    // A failed invitation ends here with the alert and does not open the detail; the number is
    // reduced beforehand, as the callback needs only that.
    if (model->isinvite.value_or(0) == 3) {
        candidateReport("tjob_zvfb_hxrlist_failitem_click");
        const std::string phone = IMUtilityPhone::dialledNumber(model->kfphone.value_or(""));
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            "呼叫客服", "取消", "面试邀约失败", "不会扣除面试次数，疑问可拨打客服电话。",
            [phone](int index, std::optional<std::string>) {
                // Only the number's dialling characters go after "tel:"; nothing left, no call.
                if (index != 1 || phone.empty()) return;
                const std::string url = "tel:" + phone;
                if (fd::UrlOpener::shared().canOpenURL(url)) fd::UrlOpener::shared().openURL(url);
            });
        return;
    }
    auto detail = JobCandidateDetailViewController::initWithModel(model);
    detail->hidesBottomBarWhenPushed = true;
    if (auto* navigation = pushingNavigation()) navigation->pushViewController(detail, true);
}
