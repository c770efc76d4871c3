/*
 * Shows the resumes received for one position as a paged table and keeps that table in step with
 * the list proxy, the row cells and the detail screen. create builds the screen and its proxy,
 * viewDidLoad builds the views and asks for page 1, and the pull-down header or load-more footer
 * asks for more. Replies come back through the proxy delegate methods, which change resumeList
 * first and reload the table afterwards. resumeList, currentPageNum and pageSize are the shared
 * state: the table reads its rows from the list, and the footer reads the page to ask for next.
 */
#include "resumes/position/JobPositionResumeViewController.h"

#include "net/phone/IMUtilityPhone.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/TableViewAdditions.h"
#include "foundation/Bundle.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"
#include "hub/support/RecruitingBasics.h"

#include <algorithm>
#include <cctype>

namespace {
// Compares physical pixels, not points: 320 x 568 points at scale 2 gives 640 x 1136 and matches.
// Another size or scale gives false.
bool isTallPhoneScreen() {
    const auto& screen = ui::Screen::main();
    return screen.size().width * screen.scale() == 640 && screen.size().height * screen.scale() == 1136;
}
}  // namespace

// Gives a pointer to one of the delegate interfaces that shares ownership with the whole screen.
// The static_cast on this picks the right base part of the object, which multiple inheritance may
// place at another address. It needs a shared_ptr already owning the screen, so it cannot be used
// in the constructor.
template <class T>
std::shared_ptr<T> JobPositionResumeViewController::selfAs() {
    auto self = std::static_pointer_cast<JobPositionResumeViewController>(shared_from_this());
    return std::shared_ptr<T>(self, static_cast<T*>(this));
}

// init runs after make_shared because it hands out selfAs pointers, which do not work before the
// shared_ptr exists.
std::shared_ptr<JobPositionResumeViewController> JobPositionResumeViewController::create() {
    auto screen = std::make_shared<JobPositionResumeViewController>();
    screen->init();
    return screen;
}

void JobPositionResumeViewController::init() {
    setTitle(recruiting::localized("job_position_resume_title"));
    resumeProxy = JobPositionResumeProxy::create();
    resumeProxy->setDelegate(selfAs<JobPositionResumeProxyDelegate>());
    // This cell is never shown. It is built only to read the row height, which is cut to a whole
    // number and then used for all rows.
    auto prototype = JobBaseResumeCell::create<JobNormalResumeCell>("");
    cellHeight = static_cast<int>(prototype->cellHeight);
}

void JobPositionResumeViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    const ui::Size screen = ui::Screen::main().size();
    // The table is 64 points shorter than the screen: 568 points high leaves 504.
    resumeTableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width, screen.height - 64), ui::TableViewStyle::Plain);
    resumeTableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    resumeTableView->dataSource = selfAs<ui::TableViewDataSource>();
    resumeTableView->setDelegate(selfAs<ui::TableViewDelegate>());
    TableViewAdditions::clearandAlignmentSeparate(*resumeTableView);
    view()->addSubview(resumeTableView);
    createRefreshTableHeader(*resumeTableView);
    // Must come before reloadListData, because a reply for page 1 goes through showTable, which
    // uses noDataView without a null check.
    buildNoDataView();
    reloadListData();
}

void JobPositionResumeViewController::viewWillAppear(bool animated) {
    IMBasePullToRefreshViewController::viewWillAppear(animated);
    // Coming back to the screen with rows present keeps them and the scroll position; only an
    // empty list is asked for again.
    if (resumeList.empty()) reloadListData();
}

// The screen's view; on the 640 x 1136 pixel screen 44 points lower and shorter.
ui::Rect JobPositionResumeViewController::noDataFrame() {
    ui::Rect frame = view()->bounds();
    if (isTallPhoneScreen()) {
        frame.origin.y += 44;
        frame.size.height -= 44;
    }
    return frame;
}

void JobPositionResumeViewController::viewDidLayoutSubviews() {
    IMBasePullToRefreshViewController::viewDidLayoutSubviews();
    // Layout can run before viewDidLoad has built the view, hence the check. Only the container
    // gets a new frame here; the picture and label keep the places buildNoDataView gave them.
    if (noDataView) noDataView->setFrame(noDataFrame());
}

// Builds the white cover with a picture and a text below it. It is added after the table, so it
// lies on top, and it starts hidden until a reply shows there is nothing to list.
void JobPositionResumeViewController::buildNoDataView() {
    const ui::Rect frame = noDataFrame();
    noDataView = ui::make<ui::View>(frame);
    noDataView->setBackgroundColor(ui::Color::whiteColor());
    noDataView->setHidden(true);
    const double width = ui::Screen::main().size().width;
    auto picture = ui::Image::named("nodata_placeholder");
    // Without the picture its size counts as 0 x 0, so the label starts at 63.5 + 0 + 10 = 73.5; a
    // picture 100 points high moves it to 173.5.
    const ui::Size size = picture ? picture->size() : ui::Size(0, 0);
    auto pictureView = ui::make<ui::ImageView>(ui::Rect((frame.width() - size.width) / 2, 63.5, size.width, size.height));
    pictureView->setImage(picture);
    noDataView->addSubview(pictureView);
    nodataLabel = ui::make<ui::Label>(ui::Rect(0, 63.5 + size.height + 10, width, 80));
    nodataLabel->setText(recruiting::localized("job_position_resume_nodata"));
    nodataLabel->setTextAlignment(ui::TextAlignment::Center);
    nodataLabel->setNumberOfLines(0);
    nodataLabel->setFont(FontAdditions::im28pxFont());
    nodataLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    noDataView->addSubview(nodataLabel);
    view()->addSubview(noDataView);
}

// Starts again from page 1. Rows already shown stay until the reply replaces them, and the loading
// hint is taken down by either reply method.
void JobPositionResumeViewController::reloadListData() {
    currentPageNum = 1;
    resumeProxy->reqPositionResumeListWithPageNumWithPageSize(positionItem, 1, pageSize);
    IMUIUtility::showLoading(recruiting::localized("IsLoding"));
}

void JobPositionResumeViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    reloadListData();
}

void JobPositionResumeViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    // currentPageNum is not advanced here but only when a full page arrives, so a failed load-more
    // asks for the same page next time.
    resumeProxy->reqPositionResumeListWithPageNumWithPageSize(positionItem, currentPageNum, pageSize);
}

// Switches between table and no-data view. The table is really taken out of the view tree, and it
// goes back below noDataView to keep the order set in viewDidLoad. Calling it twice with the same
// value changes nothing more.
void JobPositionResumeViewController::showTable(bool shown) {
    if (shown && !resumeTableView->superview()) view()->insertSubviewBelow(resumeTableView, noDataView.get());
    if (!shown) resumeTableView->removeFromSuperview();
    noDataView->setHidden(shown);
}

// Each reply is placed by the page it asked for: opening asks for page 1 twice, and a late
// answer must neither append page 1 again nor move the next page on.
void JobPositionResumeViewController::placeFirstPage(const ResumeList& list) {
    if (list.empty()) return showTable(false);
    resumeList = list;
    showTable(true);
}

// Puts a page at its own offset instead of simply at the end. For page 2 with 20 a page, before is
// 20: a list of 40 is first cut to 20 and then gets the new rows, so a repeated page 2 replaces
// the first one. Rows of later pages are cut off too. An empty page leaves the list as it is.
void JobPositionResumeViewController::placeLaterPage(const ResumeList& list, int page) {
    if (list.empty()) return;
    const size_t before = static_cast<size_t>(page - 1) * static_cast<size_t>(pageSize);
    if (resumeList.size() > before) resumeList.resize(before);
    resumeList.insert(resumeList.end(), list.begin(), list.end());
}

// Updates the list first, then the table, then the paging. An absent list on page 1 counts as
// empty and shows the no-data view; on a later page it leaves the rows alone. In both cases the
// footer and currentPageNum stay as they were.
void JobPositionResumeViewController::reqPositionResumeListSuccess(const std::optional<ResumeList>& list, int page) {
    IMUIUtility::hideLoading();
    // The proxy exists from init on, but the table only from viewDidLoad on.
    if (!resumeTableView) return;
    if (page <= 1)
        placeFirstPage(list.value_or(ResumeList{}));
    else if (list)
        placeLaterPage(*list, page);
    resumeTableView->reloadData();
    doneReloadingTableViewData(*resumeTableView);
    doneMoreLoadingTableViewData(*resumeTableView);
    if (!list) return;
    // A short page is taken as the last one: 20 rows, then 7, gives 27 rows and no footer. If the
    // last page is exactly full, one more request brings an empty page, and 0 < 20 removes the
    // footer.
    if (static_cast<int>(list->size()) < pageSize) {
        removeMoreLoadFooterView(*resumeTableView);
    } else {
        // Set from the page that was answered, not counted up, so two replies for page 1 both lead
        // to page 2.
        currentPageNum = page + 1;
        setMoreLoadTableFooter(*resumeTableView);
    }
}

// Rows and currentPageNum stay untouched, so the user keeps what was loaded and can try again.
// Header and footer are both told the loading is over, as the page number is not looked at.
void JobPositionResumeViewController::reqPositionResumeListError(const std::string& message, int) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
    if (!resumeTableView) return;
    doneReloadingTableViewData(*resumeTableView);
    doneMoreLoadingTableViewData(*resumeTableView);
}

std::shared_ptr<ui::TableViewCell> JobPositionResumeViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                          ui::IndexPath path) {
    // One identifier per row: a cell is reused only for its own row.
    const std::string identifier = "JobNormalResumeCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<JobNormalResumeCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = JobBaseResumeCell::create<JobNormalResumeCell>(identifier);
    // Set on reused and new cells alike, since both come through here.
    cell->delegate = selfAs<JobNormalResumeCellDelegate>();
    // A row outside the list still gets a cell, only without data, instead of reading past the
    // end.
    if (path.row >= 0 && path.row < static_cast<int>(resumeList.size()))
        cell->initDataWithIndex(resumeList[static_cast<size_t>(path.row)]->toSwithSendPageDataStructWithTye(1), path.row);
    return cell;
}

// Opens the detail screen for a tapped row. The deselect comes before the early returns, so a row
// that cannot be opened does not stay highlighted.
void JobPositionResumeViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(resumeList.size())) return;
    auto resume = resumeList[static_cast<size_t>(path.row)];
    auto row = resume->toSwithSendPageDataStructWithTye(1);
    if (row && row->type == 2) return;  // the job seeker closed the resume
    table.reloadData();
    // The detail screen gets the same model object as the list, which is what lets jobResumeDelete
    // find it again by pointer.
    auto detail = JobResumeDetailViewController::initViewControllerWithType(resume, 2);
    detail->setReportFromType(109);
    detail->delegate = selfAs<JobResumeDetailDelegate>();
    detail->hidesBottomBarWhenPushed = true;
    resumeDetailViewController = detail;
    if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void JobPositionResumeViewController::callPhoneActionWithPhoneNum(const std::optional<std::string>& phone) {
    // Takes out the web view of an earlier call first, so at most one dialling view hangs in the
    // screen, even when the new number is refused.
    if (callWebview && callWebview->superview()) callWebview->removeFromSuperview();
    std::string dialled;
    // Only dialling characters reach the "tel:" address.
    if (JobResumeModel::isUsableText(phone)) dialled = IMUtilityPhone::dialledNumber(*phone);
    if (dialled.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(kBadPhoneText, nullptr);
        return;
    }
    // The hidden web view is only a means to open the "tel:" address; the field keeps hold of it
    // after this method returns.
    callWebview = IMWebView::init();
    callWebview->setHidden(true);
    callWebview->loadRequest("tel:" + dialled);
    view()->addSubview(callWebview);
}

void JobPositionResumeViewController::jobResumeReadStateChange(const std::shared_ptr<JobResumeModel>&) {
    // Reloading makes the visible cells read their models again, so the change must already be in
    // the model when this is called.
    if (resumeTableView) resumeTableView->reloadData();
}

void JobPositionResumeViewController::jobResumeDelete(const std::shared_ptr<JobResumeModel>& resume) {
    // Compares pointers, not contents: only this very object is removed, and a resume that is not
    // in the list changes nothing.
    resumeList.erase(std::remove(resumeList.begin(), resumeList.end(), resume), resumeList.end());
    if (resumeTableView) resumeTableView->reloadData();
}
