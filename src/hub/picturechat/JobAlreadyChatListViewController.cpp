/*
 * Shows the job seekers already greeted, from a single request made when the screen loads.
 * `viewDidLoad` builds the table, then the proxy, then sends the request; the reply either fills
 * `items` and reloads the table or puts the empty view over it. The table reads its rows straight
 * from `items`, so a change to that list needs a reload after it. Selecting a row opens a chat
 * through a manager kept in `jobChat`.
 */
#include "hub/picturechat/JobAlreadyChatListViewController.h"

#include "net/report/IMReport.h"
#include "chat/model/IMChatInputParamModel.h"
#include "foundation/Value.h"
#include "hub/chat/JobChatMgr.h"
#include "hub/picturechat/JobAlreadyChatCell.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<JobAlreadyChatListViewController> JobAlreadyChatListViewController::create() {
    return std::shared_ptr<JobAlreadyChatListViewController>(new JobAlreadyChatListViewController());
}

// The order matters: `configData` uses the proxy made by `initData`, and its reply reloads the
// table made by `configView`.
void JobAlreadyChatListViewController::viewDidLoad() {
    IMBasePullToRefreshViewController::viewDidLoad();
    configView();
    initData();
    configData();
}

void JobAlreadyChatListViewController::viewWillAppear(bool animated) {
    IMBasePullToRefreshViewController::viewWillAppear(animated);
    IMReport::shareIntance().logWithDictionary("tjob_fjqzz_ktl_yl_click", fd::Value());
}

void JobAlreadyChatListViewController::configView() {
    setTitle("已聊");
    const ui::Rect screen = ui::Screen::main().bounds();
    // The 64 points taken off the screen height are left out of the table, so 667 gives a table
    // 603 high.
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    tableView->setBackgroundColor(ui::Color::rgba(242 / 255.0, 242 / 255.0, 242 / 255.0));
    tableView->separatorStyle = ui::TableViewSeparatorStyle::None;
    // An empty footer view keeps a plain table from drawing blank rows below the last record.
    tableView->setTableFooterView(ui::make<ui::View>());
    auto self = std::static_pointer_cast<JobAlreadyChatListViewController>(shared_from_this());
    tableView->dataSource = std::static_pointer_cast<ui::TableViewDataSource>(self);
    tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    view()->addSubview(tableView);
}

void JobAlreadyChatListViewController::initData() { proxy = JobSeePictureChatProxy::create(); }

void JobAlreadyChatListViewController::configData() {
    IMUIUtility::showLoading("加载中...");
    // Held weakly, so a pending request does not keep a closed screen alive.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    proxy->requestAlreadyChatListWithsucccess([weak](const std::any& result, bool success) {
        auto self = std::static_pointer_cast<JobAlreadyChatListViewController>(weak.lock());
        // Comes before the check on the screen, so the loading indicator goes away on failure too,
        // and also when the screen is gone by the time of the reply.
        IMUIUtility::hideLoading();
        if (!self || !success) return;
        // The pointer form of the cast gives null for another type instead of throwing. An empty
        // array brings up the empty view; a successful result that is not an array changes nothing
        // on screen.
        const auto* list = std::any_cast<fd::Value>(&result);
        if (list && list->is_array() && !list->empty())
            self->handleListDataWithArray(*list);
        else if (list && list->is_array())
            self->showNoDataView(true);
    });
}

// Adds to `items` without clearing it, so calling this twice with the same list would show its
// records twice. Here it runs once, from the reply to the request made at load.
void JobAlreadyChatListViewController::handleListDataWithArray(const fd::Value& list) {
    for (const auto& element : list) items.push_back(JobResumeModel::initWithDictionary(element));
    tableView->reloadData();
}

// Made on first use with the table's height at that moment, so the table should exist by then;
// without one the height is 0.
JobNoDataView& JobAlreadyChatListViewController::jobNoDataView() {
    if (!jobNoDataView_) {
        jobNoDataView_ = ui::make<JobNoDataView>(ui::Rect(0, 0, ui::Screen::main().bounds().width(),
                                                          tableView ? tableView->frame().height() : 0));
    }
    return *jobNoDataView_;
}

// Showing sets the text and button action again each time but adds the view to the table only
// while it has no superview. Hiding also takes it out of the table, which lets a later show add it
// again.
void JobAlreadyChatListViewController::showNoDataView(bool show) {
    auto& empty = jobNoDataView();
    if (show) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        // The action holds the screen weakly: the screen owns the empty view, so a strong capture
        // stored there would form a cycle.
        empty.showNoDataViewWithStrTextBtnTargetSelector(kEmptyText, std::string("看图聊"), [weak] {
            if (auto self = std::static_pointer_cast<JobAlreadyChatListViewController>(weak.lock())) self->toSeePicture();
        });
        if (tableView && !empty.superview()) tableView->addSubview(jobNoDataView_);
        empty.showNoDataView();
    } else {
        empty.hideNoDataView();
        empty.removeFromSuperview();
    }
}

void JobAlreadyChatListViewController::toSeePicture() {
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

std::shared_ptr<ui::TableViewCell> JobAlreadyChatListViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                         ui::IndexPath path) {
    // The cast gives null both when no cell is waiting for reuse and when the waiting one has
    // another type; a new cell is made in either case.
    auto cell = std::dynamic_pointer_cast<JobAlreadyChatCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = ui::make<JobAlreadyChatCell>(kCellIdentifier);
    if (path.row >= 0 && path.row < static_cast<int>(items.size())) cell->setModel(items[size_t(path.row)]);
    return cell;
}

void JobAlreadyChatListViewController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(items.size())) return;
    const auto& resume = items[size_t(path.row)];
    IMChatInputParamModel params;
    params.uid = resume->uid;
    params.account = resume->name;
    params.source = 0;
    // Kept in a member so that the manager outlives this method; the next selection replaces it.
    jobChat = JobChatMgr::create();
    jobChat->showChatViewWithDataWithResume(*this, params, nullptr);
}
