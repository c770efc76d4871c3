/*
 * Shows a paged list of phone call records and opens a chat or a resume from a tapped row. The
 * option field remembers which kind of load is running, and the answer handlers use it to decide
 * whether rows replace the list or extend it. currentPage is changed before a request goes out,
 * because requestData reads it. When there are no rows, a placeholder with a button to the resume
 * search takes the place of the table's header.
 */
#include "recruiting/hub/phone/JobPhoneCallViewController.h"

#include "recruiting/chat/JobChatMgr.h"
#include "recruiting/hub/phone/JobPhoneCallTableViewCell.h"
#include "recruiting/resumes/JobResumeDetailViewController.h"
#include "recruiting/standins/JobInviteTalentViewController.h"

#include "base/ValueReading.h"
#include "base/net/report/JobReport.h"
#include "base/screen/ButtonAdditions.h"
#include "base/screen/ColorAdditions.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "widgets/IMUIUtility.h"
#include "widgets/placeholder/JobNoDataView.h"

namespace {
constexpr int kInviteTab = 1;
constexpr int kResumeSearchSegment = 2;
}  // namespace

void JobPhoneCallViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    setTitle(kTitle);
    currentPage = 1;
    const auto bounds = view()->bounds();
    tableView = std::make_shared<ui::TableView>(ui::Rect(0, 0, bounds.width(), bounds.height() - 64),
                                                ui::TableViewStyle::Plain);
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
    // The table is made in viewDidLoad, and the other handlers guard against its absence in the
    // same way.
    if (!tableView) return;
    if (auto selected = tableView->indexPathForSelectedRow()) tableView->deselectRowAtIndexPath(*selected, false);
}

// Each load uses a new proxy with this controller as its delegate, and the answer comes back
// through getRequestSuccess or getRequestFiald. With no signed-in uid, an empty string is sent in
// its place.
void JobPhoneCallViewController::requestData() {
    auto proxy = JobPhoneCallProxy::create();
    proxy->jobPhoneCallDelegate = std::static_pointer_cast<JobPhoneCallViewController>(shared_from_this());
    auto uid = IMMemMgr::sharedInstance().uid.get();
    proxy->getPhonesWithUIDPageNum(uid ? std::to_string(*uid) : std::string(), currentPage);
}

void JobPhoneCallViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    option = kRefresh;
    currentPage = 1;
    requestData();
}

void JobPhoneCallViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    option = kNextPage;
    // Raised before the request so that the next page is the one asked for; a failure takes it
    // back.
    ++currentPage;
    requestData();
}

// The rows do not say which load they belong to, so option decides: a next-page answer is
// appended, while a first load or refresh replaces the whole list and sets the page back to 1.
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
    // Has to come before showWarnViewIfEmpty, which does nothing until a placeholder exists.
    if (tableViewData.empty()) initWarnView();
    tableView->reloadData();
    showWarnViewIfEmpty();
    // A full page suggests that more rows follow, so the footer stays. When the total is an exact
    // multiple of the page size, one further load returns no rows and the footer is then removed.
    if (rows.size() >= JobPhoneCallProxy::kPageSize) setMoreLoadTableFooter(*tableView);
    else removeMoreLoadFooterView(*tableView);
    IMUIUtility::hideLoading();
}

void JobPhoneCallViewController::getRequestFiald(const std::string& message) {
    FD_LOG("phone looks: %s", message.c_str());
    if (!tableView) return;
    if (option == kNextPage) {
        // Undoes the step made before the request, so the next pull asks for the same page again:
        // with page 2 loaded, a failed page 3 returns the counter to 2.
        --currentPage;
        doneMoreLoadingTableViewData(*tableView);
        return;
    }
    // The placeholder is made on each failed first load or refresh, but showWarnViewIfEmpty shows
    // it only when the list has no rows; rows already loaded stay on screen.
    initWarnView();
    showWarnViewIfEmpty();
    doneReloadingTableViewData(*tableView);
}

// Makes a new placeholder each time, replacing the previous one, and only stores it in warnView;
// showWarnViewIfEmpty puts it on screen. The built-in title is hidden because the box below brings
// its own picture, text and button.
void JobPhoneCallViewController::initWarnView() {
    if (!tableView) return;
    const auto bounds = tableView->bounds();
    warnView = std::make_shared<IMWarnMessageView>(bounds, std::string());
    if (warnView->titleLab) warnView->titleLab->setHidden(true);
    const double width = ui::Screen::main().bounds().width();
    auto box = std::make_shared<ui::View>();
    // Centres a box 260 points high: in a table 600 points high its top is at 170.
    box->setFrame(ui::Rect(0, (bounds.height() - 260) / 2, width, 260));
    box->setBackgroundColor(ui::Color::clear());
    auto image = ui::Image::named("nodata_placeholder");
    // A missing image counts as 0 by 0, so the text below simply moves up to 10 points from the
    // top of the box.
    const ui::Size imageSize = image ? image->size() : ui::Size(0, 0);
    auto picture = std::make_shared<ui::ImageView>(image);
    picture->setFrame(ui::Rect((width - imageSize.width) / 2, 0, imageSize.width, imageSize.height));
    box->addSubview(picture);
    auto label = ui::make<ui::Label>();
    label->setFrame(ui::Rect((width - 290) / 2, imageSize.height + 10, 290, 60));
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::systemFont(15));
    label->setTextColor(ColorAdditions::imMidLightGrayColor());
    label->setText(kEmptyText);
    box->addSubview(label);
    auto button = ButtonAdditions::imButtonWithYellowColor();
    button->setFrame(ui::Rect((width - 290) / 2, 200, 290, 40));
    button->setTitle(kEmptyButton);
    button->titleLabel().setFont(ui::Font::systemFont(18));
    // The controller holds warnView, which holds the button and its closure; a weak pointer avoids
    // an ownership cycle.
    std::weak_ptr<JobPhoneCallViewController> weak = std::static_pointer_cast<JobPhoneCallViewController>(shared_from_this());
    button->addTarget(this, [weak](ui::Control&) { if (auto self = weak.lock()) self->chooseSearchViewTab(); },
                      ui::TouchUpInside);
    box->addSubview(button);
    warnView->addSubview(box);
}

// The placeholder is the table's header view, so it must be taken off again once rows arrive, or
// it would stay above them.
void JobPhoneCallViewController::showWarnViewIfEmpty() {
    if (!tableView || !warnView) return;
    if (tableViewData.empty()) {
        warnView->setHidden(false);
        tableView->setTableHeaderView(warnView);
    } else {
        warnView->setHidden(true);
        tableView->setTableHeaderView(nullptr);
    }
}

// Moves the user to the resume search by picking the segment inside the invite tab first and then
// switching tabs.
void JobPhoneCallViewController::chooseSearchViewTab() {
    auto* tabs = tabBarController();
    if (!tabs) return;
    const auto& all = tabs->viewControllers();
    if (size_t(kInviteTab) < all.size()) {
        ui::ViewController* root = all[size_t(kInviteTab)].get();
        // A tab may wrap its screen in a navigation controller; the front of the stack is its root
        // screen, whatever has been pushed on top.
        if (auto* nav = dynamic_cast<ui::NavigationController*>(root); nav && !nav->viewControllers().empty())
            root = nav->viewControllers().front().get();
        // If the tab's root is some other screen, no segment is chosen and only the tab changes.
        if (auto* invite = dynamic_cast<JobInviteTalentViewController*>(root)) invite->chooseSegment(kResumeSearchSegment);
    }
    tabs->setSelectedIndex(size_t(kInviteTab));
}

std::shared_ptr<ui::TableViewCell> JobPhoneCallViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<JobPhoneCallTableViewCell>(table.dequeueReusableCellWithIdentifier("cell_identifier"));
    if (!cell) cell = JobBaseResumeCell::create<JobPhoneCallTableViewCell>("cell_identifier");
    // The row may lie outside the data, in which case the cell is returned without being filled.
    if (path.row >= 0 && size_t(path.row) < tableViewData.size()) cell->initData(tableViewData[size_t(path.row)]);
    return cell;
}

void JobPhoneCallViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || size_t(path.row) >= tableViewData.size()) return;
    hidesBottomBarWhenPushed = true;
    const fd::Value& row = tableViewData[size_t(path.row)];
    auto resume = JobResumeModel::initWithDictionary(row);
    // A record without a type counts as 0 and so opens the resume detail instead of the chat.
    const int64_t type = row.contains("type") ? ValueReading::longLongValue(row.at("type")) : 0;
    if (type == 5) {
        IMChatInputParamModel params;
        // Missing and null values are skipped here and below, so the chat parameters keep their
        // defaults and are not filled with the text of a null.
        if (row.contains("ruserid") && !row.at("ruserid").is_null()) params.uid = ValueReading::description(row.at("ruserid"));
        if (row.contains("name") && !row.at("name").is_null()) params.account = ValueReading::description(row.at("name"));
        params.source = 4;
        if (row.contains("applyposition") && !row.at("applyposition").is_null())
            params.dataObj = ValueReading::description(row.at("applyposition"));
        // Held in a member so that the chat manager outlives this method.
        jobChat = JobChatMgr::create();
        jobChat->showChatViewWithDataWithResume(*this, params, resume);
        return;
    }
    // Only the model made for this tap loses its id; the stored row is unchanged, and the chat
    // branch above passes the id on as it came.
    resume->setId(fd::Value(int64_t(0)));
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 2);
    detail->setReportFromType(111);
    detail->hidesBottomBarWhenPushed = true;
    if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}
