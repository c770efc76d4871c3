/*
 * Runs a screen with two kinds of job record in one table, the fast-hire ones first and the
 * ordinary ones after them, each record being a section with its action bar as footer. A new start
 * of the list raises a serial number that goes out with the ordinary pages as their ticket, so a
 * late answer is told from a current one. Filters and pull-to-refresh ask for both lists again,
 * and so does a position change confirmed by the proxy. Taps come back as button captions and are
 * sorted by record type. Other screens are opened through the hosting controller, which is held
 * weakly.
 */
#include "positions/list/JobPositionMgrViewController.h"

#include "base/ValueReading.h"
#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/TableViewAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "positions/detail/JobPositionDetailViewController.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "positions/rows/JobFastPositionMCell.h"
#include "positions/rows/JobPositionManagementCell.h"
#include "publishing/edit/JobEditViewController.h"
#include "publishing/manager/JobPublishMgr.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "publishing/jobdata/JobFastRecruitProxy.h"
#include "resumes/position/JobPositionResumeViewController.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/navigation/IMNavigationController.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/placeholder/JobNoDataView.h"

#include <algorithm>
#include <any>

namespace {
std::string positionListText(const char* key) { return fd::Bundle::main().localizedString(key); }
void positionListReport(const char* name) { JobReport::jobPUReportWithDictionary(name, fd::Value::object()); }
}  // namespace

// Gives a pointer to one of this screen's base interfaces that shares ownership with the screen
// itself. It needs a shared_ptr to own the screen already, because shared_from_this() throws
// std::bad_weak_ptr otherwise; so it can't be used in a constructor or in the destructor.
template <class T>
std::shared_ptr<T> JobPositionMgrViewController::selfAs() {
    auto self = std::static_pointer_cast<JobPositionMgrViewController>(shared_from_this());
    // The aliasing constructor keeps self's reference count but points at the T part of the
    // object, whose address can differ from the screen's own under multiple inheritance.
    return std::shared_ptr<T>(self, static_cast<T*>(this));
}

// Construction takes two steps because initData() hands out pointers made by selfAs(), which work
// only once make_shared has finished. A screen made directly with make_shared would have no
// proxies, no observers and no row height.
std::shared_ptr<JobPositionMgrViewController> JobPositionMgrViewController::create() {
    auto screen = std::make_shared<JobPositionMgrViewController>();
    screen->initData();
    return screen;
}

void JobPositionMgrViewController::initData() {
    setTitle(positionListText("job_position_title"));
    // The observers are members of this screen, so a strong pointer in their callback could keep
    // the screen alive through its own member.
    std::weak_ptr<JobPositionMgrViewController> weak = selfAs<JobPositionMgrViewController>();
    auto reload = [weak](const fd::Notification&) {
        if (auto self = weak.lock()) self->requestData();
    };
    // Both notifications run the same reload, which asks for the fast-hire list and only resets
    // the paging of the ordinary one.
    interviewObserver_ = fd::NotificationCenter::defaultCenter().observe(kRefreshInterviewNotification, nullptr, reload);
    fastPublishObserver_ = fd::NotificationCenter::defaultCenter().observe(kFastPublishNotification, nullptr, reload);
    currentPageNum = 1;
    pageSize = 20;
    // The three filters go out with each page request. They start at kNoFilter, the value a menu
    // entry without a "value" field also puts back.
    positionType = positionState = positionClass = JobPositionMgrProxy::kNoFilter;
    jobPositionMgrProxy = JobPositionMgrProxy::init();
    jobPositionMgrProxy->setDelegate(selfAs<JobPositionMgrProxyDelegate>());
    jobFastRecruitProxy = std::make_shared<JobFastRecruitProxy>();
    // A throwaway cell is built once just to read its height, so heightForRowAtIndexPath() can
    // answer for both kinds of row without creating cells.
    rowHeight_ = JobBaseResumeCell::create<JobPositionManagementCell>("")->cellHeight;
}

// The table may be held elsewhere and outlive the screen, so it is cut off from its data source
// and delegate here. The pointer is null if the view was never loaded.
JobPositionMgrViewController::~JobPositionMgrViewController() {
    if (positionListTableView) {
        positionListTableView->dataSource.reset();
        positionListTableView->setDelegate(nullptr);
    }
}

// ---- screen

double JobPositionMgrViewController::listHeight() const {
    // The fixed parts add up to 153.5, so a screen 667 high leaves 513.5 for the table. This is
    // the height without the optimisation strip; showOneOptimize() takes the strip's height off
    // it.
    return ui::Screen::main().bounds().height() - 64 - 0.5 - 49 - 40;
}

void JobPositionMgrViewController::createPositionListContent() {
    const double width = ui::Screen::main().bounds().width();
    positionListTableView =
        ui::make<ui::TableView>(ui::Rect(0, kFilterHeight, width, listHeight()), ui::TableViewStyle::Grouped);
    positionListTableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    positionListTableView->setBackgroundColor(ui::Color::clear());
    positionListTableView->setTableHeaderView(ui::make<ui::View>(ui::Rect(0, 0, width, 0.1)));
    positionListTableView->dataSource = selfAs<ui::TableViewDataSource>();
    positionListTableView->setDelegate(selfAs<ui::TableViewDelegate>());
    TableViewAdditions::clearandAlignmentSeparate(*positionListTableView);
    view()->addSubview(positionListTableView);
    createRefreshTableHeader(*positionListTableView);

    // The placeholder covers exactly the table's area and is added after it, so it lies on top.
    // Whatever later moves the table has to give the placeholder the same frame.
    noDataView = ui::make<JobNoDataView>(positionListTableView->frame());
    std::weak_ptr<JobPositionMgrViewController> weak = selfAs<JobPositionMgrViewController>();
    noDataView->showNoDataViewWithStrTextBtnTargetSelector(positionListText("job_position_no_data"),
                                                           positionListText("job_publish"), [weak] {
                                                               if (auto self = weak.lock()) self->clickPublishBtn();
                                                           });
    // The call above sets the text and the button; the placeholder is hidden again until
    // updateNoDataView() finds both lists empty.
    noDataView->hideNoDataView();
    view()->addSubview(noDataView);
}

void JobPositionMgrViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    // The table has to exist before the requests go out, because placePositionPage() drops a page
    // when there is no table to put it in.
    createPositionListContent();
    positionListReport("tjob_jobmanage_show");
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    jobPositionMgrProxy->reqPositionType();
    isResponsePosition = isResponseFastPosition = false;
    // The serial is raised before the request is sent, so that the first page carries the new
    // ticket.
    startFirstPage();
    requestPositionPage(1);
    requestFastPositionListData();
}

// ---- loading

void JobPositionMgrViewController::startFirstPage() {
    currentPageNum = 1;
    // From here on, answers to requests sent earlier no longer match the serial. With the serial
    // going from 4 to 5, a page asked for with ticket 4 goes to supersededPage() instead of into
    // the list.
    ++listSerial_;
}

void JobPositionMgrViewController::requestPositionPage(int32_t page) {
    // Remembers that the current serial has a request of its own. supersededPage() compares the
    // two numbers to decide whether a page must be asked for again.
    sentSerial_ = listSerial_;
    jobPositionMgrProxy->reqPositionListWithPageNumWithPageSizeWithTypeWithStateWithClass(
        page, pageSize, positionType, positionState, positionClass, listSerial_);
}

// Used by the notifications. The ordinary list isn't requested here and stays on screen; since the
// page number is back at 1, the next load at the footer asks for page 1, which replaces the whole
// list.
void JobPositionMgrViewController::requestData() {
    startFirstPage();
    pageSize = 20;
    requestFastPositionListData();
}

// Asks for the ordinary list alone. The fast-hire records and the two answer flags stay as they
// are.
void JobPositionMgrViewController::refreshTableView() {
    startFirstPage();
    requestPositionPage(1);
}

void JobPositionMgrViewController::reloadListData() {
    // Both flags are cleared before the requests, so the pull-to-refresh header waits for two new
    // answers and isn't ended by the flags of an earlier round.
    isResponsePosition = isResponseFastPosition = false;
    startFirstPage();
    requestPositionPage(1);
    requestFastPositionListData();
}

void JobPositionMgrViewController::requestFastPositionListData() {
    // The answer may come after the screen is gone; the weak pointer then fails to lock and the
    // answer is dropped.
    std::weak_ptr<JobPositionMgrViewController> weak = selfAs<JobPositionMgrViewController>();
    jobFastRecruitProxy->getFastJobList([weak](const fd::Value& result, bool success) {
        if (auto self = weak.lock()) self->fastPositionListFinished(result, success);
    });
}

void JobPositionMgrViewController::updateNoDataView() {
    // Until the view is loaded there is no placeholder to show or hide.
    if (!noDataView) return;
    // Either list alone is enough to keep the placeholder away, since both share the table.
    if (positionList.empty() && fastPositionList.empty())
        noDataView->showNoDataView();
    else
        noDataView->hideNoDataView();
}

void JobPositionMgrViewController::endHeaderWhenBothAnswered() {
    // The header is shared by two independent requests that can finish in either order. Each
    // answer path calls this after setting its own flag, and the one that comes second closes the
    // header.
    if (positionListTableView && reloading && isResponsePosition && isResponseFastPosition)
        doneReloadingTableViewData(*positionListTableView);
}

void JobPositionMgrViewController::fastPositionListFinished(const fd::Value& result, bool success) {
    // Set before the result is checked, so a failed request also counts as answered and an
    // ordinary page arriving afterwards can end the header.
    isResponseFastPosition = true;
    // A failed or malformed answer leaves the records already shown in place. An empty "jobs"
    // array is a valid answer and clears them.
    if (!success || !result.is_object() || !result.contains("jobs") || !result.at("jobs").is_array()) return;
    std::vector<std::shared_ptr<JobFastPositionDataModel>> jobs;
    for (const auto& job : result.at("jobs"))
        if (job.is_object()) jobs.push_back(IMBaseObjectModel::initWithDictionary<JobFastPositionDataModel>(job));
    // The new records are collected aside and moved in at once. Entries that aren't objects have
    // been skipped, so the list can be shorter than the "jobs" array.
    fastPositionList = std::move(jobs);
    endHeaderWhenBothAnswered();
    updateNoDataView();
    if (positionListTableView) positionListTableView->reloadData();
}

void JobPositionMgrViewController::reqPositionListSuccess(const PositionList& list) {
    // This form of the answer brings neither page nor ticket, so it is taken as the page currently
    // expected and isn't checked against the serial.
    placePositionPage(list, currentPageNum);
}

void JobPositionMgrViewController::reqPositionListSuccessForPage(const PositionList& list, int32_t page,
                                                                 uint64_t ticket) {
    if (ticket != listSerial_) return supersededPage(page);
    placePositionPage(list, page);
}

void JobPositionMgrViewController::reqPositionListErrorForPage(const std::string& message, int32_t page,
                                                               uint64_t ticket) {
    // An error from before a restart shows no message, because it says nothing about the list now
    // being loaded.
    if (ticket != listSerial_) return supersededPage(page);
    reqPositionErrorWithDataType(message, JobPositionMgrProxy::kTagList);
}

// A page asked for before the list started again. When the new list has a request of its own on
// the way, that answer ends the loading; otherwise (a notification only resets the page) the page
// is asked again, so that the list and its loading hint end with a current answer.
void JobPositionMgrViewController::supersededPage(int32_t page) {
    // Example: page 2 went out with ticket 3, then a notification raised the serial to 4.
    // sentSerial_ is still 3, so page 2 is asked for again with ticket 4. After reloadListData()
    // both numbers would be 4 and this answer would simply be dropped.
    if (sentSerial_ == listSerial_) return;
    requestPositionPage(page);
}

void JobPositionMgrViewController::placePositionPage(const PositionList& list, int32_t page) {
    IMUIUtility::hideLoading();
    positionListReport("tjob_jobdata_success");
    // Set before the table check, so the page counts as answered even when there is no table to
    // show it in.
    isResponsePosition = true;
    if (!positionListTableView) return;
    if (page <= 1) {
        endHeaderWhenBothAnswered();
        if (moreLoading) doneMoreLoadingTableViewData(*positionListTableView);
        // The first page replaces everything, so rows of an earlier filter or an earlier round
        // don't remain below it.
        positionList = list;
        updateNoDataView();
        positionListTableView->reloadData();
    } else {
        doneReloadingTableViewData(*positionListTableView);
        // Number of rows that belong to the pages before this one: page 3 with 20 rows a page
        // gives 40. A negative pageSize is raised to 0 first, as it would turn into a huge number
        // when cast to size_t.
        const size_t before = static_cast<size_t>(page - 1) * static_cast<size_t>(std::max(pageSize, 0));
        // Rows from this page onwards are cut before the new ones are added, so the same page
        // answered twice doesn't appear twice. With 47 rows and page 3 arriving, 40 stay and the
        // new rows follow them.
        if (positionList.size() > before) positionList.resize(before);
        positionList.insert(positionList.end(), list.begin(), list.end());
    }
    positionListTableView->reloadData();
    endHeaderWhenBothAnswered();
    if (moreLoading) doneMoreLoadingTableViewData(*positionListTableView);
    // A page that isn't full is the last one: 13 rows out of 20 take the footer away. When the
    // total is an exact multiple, say 40, page 3 comes back empty and ends the paging in the same
    // way.
    if (static_cast<int32_t>(list.size()) < pageSize) {
        removeMoreLoadFooterView(*positionListTableView);
    } else {
        // Moves on only after a full page has been placed, so a failed request leaves the number
        // alone and the next pull at the footer asks for the same page again.
        currentPageNum = page + 1;
        setMoreLoadTableFooter(*positionListTableView);
    }
    if (optimizeText) showOneOptimize(*optimizeText);
}

void JobPositionMgrViewController::reqPositionTypeSuccess(const MenuList& menus) {
    menuItems = menus;
    const double width = ui::Screen::main().bounds().width();
    // The strip can be shown before the menus arrive. The filter bar then starts below it instead
    // of at the top.
    const double top = optimizeBackView && !optimizeBackView->isHidden() ? kOptimizeHeight : 0;
    // The bar is built at the first answer and kept; later answers only swap the menu's data, so
    // the bar keeps its place in the view.
    if (!headView) {
        headView = ui::make<ui::View>(ui::Rect(0, top, width, kFilterHeight));
        headView->setBackgroundColor(ui::Color::whiteColor());
        jobFilterMenu = IMPullDownMenu::initWithArrayFrameViewController(menus, ui::Rect(0, 0, width, 40), this);
        jobFilterMenu->setBackgroundColor(ui::Color::whiteColor());
        jobFilterMenu->delegate = selfAs<IMPullDownMenuDelegate>();
        headView->addSubview(jobFilterMenu);
        auto line = ui::make<ui::View>(ui::Rect(0, 40, width, 0.5));
        line->setBackgroundColor(ColorAdditions::imSepLineColor());
        headView->addSubview(line);
        view()->addSubview(headView);
    } else {
        jobFilterMenu->resetDataArray(menus);
    }
}

void JobPositionMgrViewController::reqPositionRefreshSuccess(const fd::Value& ids) {
    if (ids.is_array()) {
        for (const auto& id : ids) {
            // The ids are read as numbers so that they can be compared with jobidValue(). An id
            // that isn't in the loaded pages changes nothing, and the search for each id stops at
            // its first match.
            const int64_t wanted = ValueReading::longLongValue(id);
            for (const auto& position : positionList) {
                if (position && position->jobidValue() == wanted) {
                    // The row's date is changed locally to "today" instead of asking for the list
                    // again, which keeps the loaded pages and the scroll position.
                    position->updatetime = "今天";
                    break;
                }
            }
        }
    }
    if (positionListTableView) positionListTableView->reloadData();
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock(kRefreshSuccessText, nullptr);
}

void JobPositionMgrViewController::reqPositionSuccessWithDataType(const std::string& message, const std::string& tag) {
    // This answer belongs to the quiet request sent when the résumés of a position are opened. It
    // clears the unread count of the position remembered then and shows no hint.
    if (tag == JobPositionMgrProxy::kTagApplyTime) {
        if (updateApplyTimePosition) updateApplyTimePosition->unreadnum = 0;
        if (positionListTableView) positionListTableView->reloadData();
        return;
    }
    // The other confirmed changes can alter which positions match the filters, so both lists are
    // loaded again from the first page instead of editing the row.
    reloadListData();
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock(message, nullptr);
}

void JobPositionMgrViewController::reqPositionErrorWithDataType(const std::string& message, const std::string& tag) {
    // Both loading views are ended whatever request failed, so neither keeps spinning after an
    // error.
    if (positionListTableView) {
        doneReloadingTableViewData(*positionListTableView);
        doneMoreLoadingTableViewData(*positionListTableView);
    }
    // These two requests go out without a loading hint, so their failure isn't shown either.
    // Missing menus are asked for again at the next pull-to-refresh.
    if (tag == JobPositionMgrProxy::kTagApplyTime || tag == JobPositionMgrProxy::kTagType) return;
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

// ---- optimisation strip

void JobPositionMgrViewController::createOptimizeView() {
    const double width = ui::Screen::main().bounds().width();
    optimizeBackView = ui::make<ui::View>(ui::Rect(0, 0, width, kOptimizeHeight));
    optimizeBackView->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    optimizeBackView->setHidden(true);
    // The label stops where the arrow begins: on a screen 375 wide it spans 336.5 from x = 15 and
    // ends at 351.5, which is the arrow's x.
    optimizeLabel = ui::make<ui::Label>(ui::Rect(15, 0, width - 15 - 15 - 8.5, kOptimizeHeight));
    optimizeLabel->setFont(FontAdditions::im28pxFont());
    optimizeLabel->setTextColor(ColorAdditions::imMidLightGrayColor());
    optimizeBackView->addSubview(optimizeLabel);
    auto arrow = ui::make<ui::ImageView>(ui::Rect(width - 15 - 8.5, 14, 8.5, 16));
    arrow->setImage(ui::Image::named("jobposition_right_arrow"));
    optimizeBackView->addSubview(arrow);
    auto line = ui::make<ui::View>(ui::Rect(0, 43.5, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    optimizeBackView->addSubview(line);
    optimizeButton = ui::make<ui::Button>();
    optimizeButton->setFrame(ui::Rect(0, 0, width, kOptimizeHeight));
    // The button belongs to the strip and the strip to this screen, so a strong pointer in the
    // handler would form a cycle.
    std::weak_ptr<JobPositionMgrViewController> weak = selfAs<JobPositionMgrViewController>();
    optimizeButton->addTarget(
        this,
        [weak](ui::Control&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->delegate.lock()) d->goJobOneOptimize();
        },
        ui::TouchUpInside);
    // Added last so that it lies over the label and the arrow and a tap anywhere on the strip
    // reaches it.
    optimizeBackView->addSubview(optimizeButton);
    view()->addSubview(optimizeBackView);
}

// An opened column moves the menu into this screen's view; it goes back into the filter bar
// before the bar moves, so that they move together.
void JobPositionMgrViewController::keepFilterMenuInHead() {
    // An open menu is left where it is, because pulling it back into the bar would disturb the
    // column the user is looking at.
    if (!headView || !jobFilterMenu || jobFilterMenu->isShow() || jobFilterMenu->superview() == headView.get()) return;
    headView->addSubview(jobFilterMenu);
    // The frame is set again because its coordinates were those of the other parent view.
    jobFilterMenu->setFrame(ui::Rect(0, 0, headView->frame().width(), 40));
}

void JobPositionMgrViewController::showOneOptimize(const std::string& text) {
    // Loading the view first lets viewDidLoad() create the table, so the code below has something
    // to move down.
    if (!isViewLoaded()) view();
    if (!optimizeBackView) createOptimizeView();
    optimizeText = text;
    positionListReport("tjob_gl_zw_yjyh_show");
    optimizeBackView->setHidden(false);
    optimizeLabel->setText(text);
    optimizeButton->setAccessibilityLabel(text);
    keepFilterMenuInHead();
    if (headView) headView->setFrame(ui::Rect(0, kOptimizeHeight, headView->frame().width(), kFilterHeight));
    if (positionListTableView) {
        ui::Rect frame = positionListTableView->frame();
        // The table starts lower and loses the same height, so its bottom edge stays where it was
        // without the strip.
        frame.origin.y = kOptimizeHeight + kFilterHeight;
        frame.size.height = listHeight() - kOptimizeHeight;
        positionListTableView->setFrame(frame);
        if (noDataView) noDataView->setFrame(frame);
    }
}

void JobPositionMgrViewController::hideOneOptimize() {
    if (!optimizeBackView) return;
    optimizeBackView->setHidden(true);
    keepFilterMenuInHead();
    std::weak_ptr<JobPositionMgrViewController> weak = selfAs<JobPositionMgrViewController>();
    // The strip itself disappears at once; only the filter bar, the table and the placeholder
    // slide up into its space. The screen may go away meanwhile, hence the weak pointer.
    ui::View::animate(0.3, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (self->headView)
            self->headView->setFrame(ui::Rect(0, 0, self->headView->frame().width(), kFilterHeight));
        if (self->positionListTableView) {
            ui::Rect frame = self->positionListTableView->frame();
            frame.origin.y = kFilterHeight;
            frame.size.height = self->listHeight();
            self->positionListTableView->setFrame(frame);
            if (self->noDataView) self->noDataView->setFrame(frame);
        }
    });
}

// ---- filters

void JobPositionMgrViewController::pullDownMenuWillPullDownAtColumn(IMPullDownMenu& menu, long column) {
    const auto& items = menu.items();
    if (column < 0 || column >= static_cast<long>(items.size()) || !items[size_t(column)]) return;
    const std::string& title = items[size_t(column)]->title;
    // The event is picked by the column's visible title, so a column with another title opens
    // without a report.
    if (title == "职位类型")
        positionListReport("tjob_zwgl_zhiwlx_click");
    else if (title == "全职")
        positionListReport("tjob_zwgl_quanz_click");
    else if (title == "职位状态")
        positionListReport("tjob_zwgl_zhiwzt_click");
}

void JobPositionMgrViewController::pullDownMenuDidSelectRowAtColumnRow(IMPullDownMenu& menu, long column, long row) {
    // Taken down by the answer to the reload at the end of this method, whether the page arrives
    // or fails.
    IMUIUtility::showLoadingInViewHintText(view(), positionListText("Loading"));
    const auto& items = menu.items();
    const fd::Value* entry = nullptr;
    if (column >= 0 && column < static_cast<long>(items.size()) && items[size_t(column)]) {
        const auto& data = items[size_t(column)]->userDataArray;
        // A row past the data (a state list without a "不限" record) has no entry.
        if (data && row >= 0 && row < static_cast<long>(data->size())) entry = std::any_cast<fd::Value>(&(*data)[size_t(row)]);
    }
    // entry is null for a row without data, and also when the stored value isn't an fd::Value,
    // since the pointer form of std::any_cast returns null then. A missing key or one that isn't
    // text becomes an empty string.
    const std::string key = entry && entry->is_object() && entry->contains("key") && entry->at("key").is_string()
                                ? entry->at("key").get<std::string>()
                                : std::string();
    // An entry with no "value" sets its filter back to kNoFilter, which is how a choice can lift a
    // filter.
    const uint64_t value = entry && entry->is_object() && entry->contains("value")
                               ? static_cast<uint64_t>(ValueReading::longLongValue(entry->at("value")))
                               : JobPositionMgrProxy::kNoFilter;
    if (key == "positiontype")
        positionType = value;
    else if (key == "positionstate")
        positionState = value;
    else if (key == "positionclass")
        positionClass = value;
    else
        FD_LOG("Error Menu Click!!!");
    // Runs even when no filter was changed, because the loading hint is already up and needs an
    // answer to remove it.
    reloadListData();
}

// ---- actions

void JobPositionMgrViewController::menuClickCallBackActionTitle(const std::shared_ptr<IMBaseObjectModel>& item,
                                                                const std::string& title) {
    // The record's real type decides which set of captions applies. A null record or one of
    // another type does nothing.
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(item))
        positionAction(position, title);
    else if (auto fast = std::dynamic_pointer_cast<JobFastPositionDataModel>(item))
        fastPositionAction(fast, title);
}

void JobPositionMgrViewController::positionAction(const std::shared_ptr<JobPositionDataModel>& position,
                                                  const std::string& title) {
    // Actions are told apart by the caption on the button, so these texts have to match those
    // given to the bar in viewForFooterInSection(). A caption changed in one place only would end
    // in the log line at the bottom.
    if (title == "简历") {
        positionListReport("tjob_zwgl_jianl_click");
        // Remembered before the request is sent, so that its answer knows whose unread count to
        // clear.
        updateApplyTimePosition = position;
        jobPositionMgrProxy->reqPositionUpdateApplyTime(*position);
        auto resumes = JobPositionResumeViewController::create();
        resumes->setPositionItem(position);
        resumes->hidesBottomBarWhenPushed = true;
        pushOnHost(resumes);
    } else if (title == "修改") {
        positionListReport("tjob_zwgl_xiug_click");
        auto* navigation = hostNavigation();
        // The editor is presented from the host's navigation controller; without one, none is
        // created.
        if (!navigation) return;
        auto editor = JobEditViewController::initWithData(position->jobid.value_or(""));
        editor->setJobPositionMgrVC(selfAs<JobPositionListRefreshing>());
        navigation->presentViewController(std::make_shared<IMNavigationController>(editor), true);
    } else if (title == "刷新") {
        positionListReport("tjob_zwgl_shuax_click");
        IMUIUtility::showLoadingInViewHintText(view(), positionListText("Loading"));
        jobPositionMgrProxy->reqPositionRefresh(*position);
    } else if (title == "关闭") {
        positionListReport("tjob_zwgl_guanb_click");
        std::weak_ptr<JobPositionMgrViewController> weak = selfAs<JobPositionMgrViewController>();
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            positionListText("job_position_tip_yes"), positionListText("job_position_tip_no"), "",
            positionListText("job_position_tip_close_content"), [weak, position](int index, std::optional<std::string>) {
                // Index 1 is the confirming button and the others leave the position open. The
                // callback holds the record itself, so it stays valid even if the list is reloaded
                // while the question is on screen.
                if (index != 1) return;
                if (auto self = weak.lock()) self->menuCallBackClose(position);
            });
    } else if (title == "恢复") {
        positionListReport("tjob_zwgl_huif_click");
        menuCallBackOpen(position);
    } else if (title == "推广") {
    } else {
        FD_LOG("Error menu type clicked");
    }
}

void JobPositionMgrViewController::fastPositionAction(const std::shared_ptr<JobFastPositionDataModel>& position,
                                                      const std::string& title) {
    if (title == "候选人") {
        positionListReport("tjob_zvzw_hxr_click");
        // Cleared at once and redrawn, unlike an ordinary position, whose count waits for the
        // server's answer.
        position->unreadnum = 0;
        if (positionListTableView) positionListTableView->reloadData();
        auto candidates = JobCandidateListViewController::init();
        candidates->setJid(position->jobid);
        candidates->setJName(position->jobtitle);
        candidates->hidesBottomBarWhenPushed = true;
        pushOnHost(candidates);
    } else if (title == "已约面试") {
        positionListReport("tjob_zvzw_yyms_click");
        auto booked = JobCandidateListViewController::init();
        // The booked candidates use the same screen as all candidates; this flag is what sets the
        // two apart.
        booked->setIsinvite(1);
        booked->setJid(position->jobid);
        booked->setJName(position->jobtitle);
        booked->hidesBottomBarWhenPushed = true;
        pushOnHost(booked);
    } else if (title == "修改") {
        positionListReport("tjob_zvzw_xg_click");
        std::weak_ptr<JobPositionMgrViewController> weak = selfAs<JobPositionMgrViewController>();
        // A fast-hire position has no editor here: the user is offered a phone call instead. Index
        // 1 dials, and any other index is reported as a cancel.
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            "拨打", "取消", "", kFastEditText, [weak, position](int index, std::optional<std::string>) {
                auto self = weak.lock();
                if (!self) return;
                if (index == 1) {
                    positionListReport("tjob_zvzw_xg_kf_click");
                    self->callFastService(position);
                } else {
                    positionListReport("tjob_zvzw_xg_qx_click");
                }
            });
    }
}

// Only the number's dialling characters reach the "tel:" address; nothing opens without one.
void JobPositionMgrViewController::callFastService(const std::shared_ptr<JobFastPositionDataModel>& position) {
    if (!position->kfphone) return;
    const std::string phone = IMUtilityPhone::dialledNumber(*position->kfphone);
    if (phone.empty()) return;
    const std::string url = "tel:" + phone;
    // Asked first because a device may have nothing that handles "tel:" addresses; the tap then
    // has no effect.
    if (fd::UrlOpener::shared().canOpenURL(url)) fd::UrlOpener::shared().openURL(url);
}

void JobPositionMgrViewController::menuCallBackClose(const std::shared_ptr<JobPositionDataModel>& position) {
    IMUIUtility::showLoadingInViewHintText(view(), positionListText("Loading"));
    // The answer comes back through reqPositionSuccessWithDataType() or
    // reqPositionErrorWithDataType(), and both remove the loading hint. The position must not be
    // null, as it is dereferenced here.
    jobPositionMgrProxy->reqPositionClose(*position);
}

void JobPositionMgrViewController::menuCallBackOpen(const std::shared_ptr<JobPositionDataModel>& position) {
    IMUIUtility::showLoadingInViewHintText(view(), positionListText("Loading"));
    jobPositionMgrProxy->reqPositionOpen(*position);
}

void JobPositionMgrViewController::closePositionWithData(const std::shared_ptr<JobPositionDataModel>& position) {
    // Entry point for callers outside the list, so null is checked before the record is
    // dereferenced. It closes without the question asked for the list's own button.
    if (position) menuCallBackClose(position);
}

void JobPositionMgrViewController::recoverPositionWithData(const std::shared_ptr<JobPositionDataModel>& position) {
    if (position) menuCallBackOpen(position);
}

void JobPositionMgrViewController::menuCallBackDetail(const std::shared_ptr<IMBaseObjectModel>& item) {
    std::optional<std::string> url;
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(item)) {
        // A missing state is read as -1 and opens the page. Only states 0 and 3 make the tap do
        // nothing; fast-hire positions aren't checked for a state.
        const int64_t state = position->jobstate.value_or(-1);
        if (state == 0 || state == 3) return;
        url = position->joburl;
    } else if (auto fast = std::dynamic_pointer_cast<JobFastPositionDataModel>(item)) {
        url = fast->joburl;
    } else {
        return;
    }
    auto detail = JobPositionDetailViewController::create();
    detail->setPositionDetailUrl(url);
    detail->setItemData(item);
    detail->setDelegate(selfAs<JobPositionDetailDelegate>());
    detail->hidesBottomBarWhenPushed = true;
    pushOnHost(detail);
}

void JobPositionMgrViewController::clickPublishBtn() {
    positionListReport("tjob_gl_null_wyzr_click");
    auto& publisher = JobPublishMgr::sharePublishManager();
    publisher.setFromType(109);
    publisher.loadPublishLimitedData(currentViewController.lock());
}

void JobPositionMgrViewController::PayQvRecharge() {
    // Over the hosting screen: this list's view lives in the host's.
    std::shared_ptr<ui::ViewController> over = currentViewController.lock();
    // Falls back to this screen when the host is already gone.
    if (!over) over = selfAs<ui::ViewController>();
    // Kept in a member because a local pointer would let go of the object as soon as this method
    // returns.
    reCharge = IMReCharge::initWithViewController(over);
    reCharge->imTesselReChargeWithTypeWithDesc("Tessel充值", 12, "立即刷新充值");
}

// The changed record isn't looked at: the ordinary list starts again from page 1, so its place in
// the list can change too.
void JobPositionMgrViewController::updateTableView(const std::shared_ptr<IMBaseObjectModel>&) { refreshTableView(); }

// ---- pull-to-refresh

void JobPositionMgrViewController::hyloRefreshTableHeaderDidTriggerRefresh(HyloRefreshTableHeaderView& header) {
    IMBasePullToRefreshViewController::hyloRefreshTableHeaderDidTriggerRefresh(header);
    // The menus are normally asked for once, when the view loads. If that failed, the list of
    // menus is still empty and this pull tries again.
    if (menuItems.empty()) jobPositionMgrProxy->reqPositionType();
    reloadListData();
}

void JobPositionMgrViewController::hyloRefreshTableFooterDidTriggerRefresh(HyloRefreshTableFooterView& footer) {
    IMBasePullToRefreshViewController::hyloRefreshTableFooterDidTriggerRefresh(footer);
    // currentPageNum is already the next page to fetch: after a full page 2 it is 3. The serial
    // isn't raised, so the answer is dropped if the list restarts in the meantime.
    requestPositionPage(currentPageNum);
}

// ---- host

ui::NavigationController* JobPositionMgrViewController::hostNavigation() const {
    // Null when the host is gone or isn't inside a navigation controller. The result is a plain
    // pointer owned elsewhere, so use it at once and don't store it.
    auto host = currentViewController.lock();
    return host ? host->navigationController() : nullptr;
}

void JobPositionMgrViewController::pushOnHost(const std::shared_ptr<ui::ViewController>& screen) {
    // Without a navigation controller the new screen is simply released and nothing opens.
    if (auto* navigation = hostNavigation()) navigation->pushViewController(screen, true);
}

// ---- table

std::shared_ptr<IMBaseObjectModel> JobPositionMgrViewController::recordOfSection(int section) const {
    // Maps a section to its record. With 2 fast-hire and 3 ordinary positions, section 1 is the
    // second fast-hire one, section 2 the first ordinary one, section 4 the last, and section 5
    // gives null.
    if (section < 0) return nullptr;
    const size_t index = static_cast<size_t>(section);
    if (index < fastPositionList.size()) return fastPositionList[index];
    // The line above has ruled out an index below the fast-hire count, so this unsigned
    // subtraction can't wrap around.
    if (index - fastPositionList.size() < positionList.size()) return positionList[index - fastPositionList.size()];
    return nullptr;
}

int JobPositionMgrViewController::numberOfSectionsInTableView(ui::TableView&) {
    // Each record gets a section of its own, because its action bar is drawn as the section's
    // footer. The order must stay the same as in recordOfSection().
    return static_cast<int>(fastPositionList.size() + positionList.size());
}

std::optional<double> JobPositionMgrViewController::heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return rowHeight_;
}

std::shared_ptr<ui::TableViewCell> JobPositionMgrViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                       ui::IndexPath path) {
    const int fastCount = static_cast<int>(fastPositionList.size());
    if (path.section < fastCount) {
        // The section is part of the name, so a fast-hire cell is reused only for the same section
        // number.
        const std::string identifier = "JobFastPositionMCell" + std::to_string(path.section);
        auto cell = std::dynamic_pointer_cast<JobFastPositionMCell>(table.dequeueReusableCellWithIdentifier(identifier));
        if (!cell) cell = JobBaseResumeCell::create<JobFastPositionMCell>(identifier);
        cell->initDataWithIndex(fastPositionList[size_t(path.section)], path.section);
        return cell;
    }
    // The name uses the row and not the section, so ordinary positions share cells and each one
    // must be filled again below.
    const std::string identifier = "JobPositionManagementCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<JobPositionManagementCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) cell = JobBaseResumeCell::create<JobPositionManagementCell>(identifier);
    // The cell is given its place within the ordinary list, not the section: section 5 after 2
    // fast-hire positions becomes index 3.
    const size_t index = static_cast<size_t>(path.section - fastCount);
    if (index < positionList.size()) cell->initDataWithIndex(positionList[index], static_cast<int>(index));
    return cell;
}

std::shared_ptr<ui::View> JobPositionMgrViewController::viewForFooterInSection(ui::TableView&, int section) {
    const double width = ui::Screen::main().bounds().width();
    auto footer = ui::make<ui::View>(ui::Rect(0, 0, width, kFooterHeight));
    footer->setBackgroundColor(ui::Color::clear());
    auto record = recordOfSection(section);
    const bool fast = static_cast<size_t>(section) < fastPositionList.size();
    // These captions come back unchanged as the title in menuClickCallBackActionTitle(), where
    // they select the action.
    auto bar = JobPositionManagementView::initWithItemArray(
        fast ? std::vector<std::string>{"候选人", "已约面试", "修改"}
             : std::vector<std::string>{"简历", "刷新", "修改", "关闭"});
    bar->setFrame(ui::Rect(0, 0, width, JobPositionManagementView::kHeight));
    bar->setItemData(record);
    bar->setDelegate(selfAs<JobPositionManagemengtDelegate>());
    // Called last, once the frame, the record and the delegate are in place.
    bar->updateView();
    footer->addSubview(bar);
    auto line = ui::make<ui::View>(ui::Rect(0, 40, width, 0.5));
    line->setBackgroundColor(ColorAdditions::imSepLineColor());
    footer->addSubview(line);
    return footer;
}

void JobPositionMgrViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    // A section with no record opens nothing; the row has been deselected by then in either case.
    if (auto record = recordOfSection(path.section)) menuCallBackDetail(record);
}
