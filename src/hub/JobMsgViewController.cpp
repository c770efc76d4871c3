/*
 * Runs the message tab's list screen: it holds the rows the hub hands over, draws them in a table
 * and passes taps, long presses and deletions back to JobMsgManager. A change to listData is
 * followed by a table update, since the table asks this class for its row count and cells, and
 * then by refreshBadge for the red dot on the tab. Appearing also sets the title and may bring up
 * the rating prompt, whose limits are read from stored key values.
 */
#include "hub/JobMsgViewController.h"

#include "shell/state/IMAppStorePage.h"

#include "hub/support/UserValues.h"

#include "hub/JobMsgManager.h"

#include "storage/models/JobPublishEntry.h"
#include "messages/seams/MessageSeams.h"

#include "base/DateAdditions.h"
#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "widgets/IMUIUtility.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TabBarController.h"
#include "widgets/badge/TabBarDot.h"

#include <algorithm>
#include <map>
#include <cstdlib>

// The constructor is protected, so std::make_shared could not reach it; the shared owner made here
// is what shared_from_this() needs later in viewDidLoad.
std::shared_ptr<JobMsgViewController> JobMsgViewController::create() {
    return std::shared_ptr<JobMsgViewController>(new JobMsgViewController());
}

void JobMsgViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    tabBarItem().title = fd::Bundle::main().localizedString("msg_title", "消息");
    addEmptyButtonOnRoot();
    auto self = std::static_pointer_cast<JobMsgViewController>(shared_from_this());
    initNavigationRightTextButtonActionTarget(fd::Bundle::main().localizedString("job_publish", "发布"),
                                              &JobMsgViewController::clickRightBtn, self);
    ui::Rect screen = ui::Screen::main().bounds();
    listView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64 - 49),
                                       ui::TableViewStyle::Plain);
    listView->setBackgroundColor(ui::Color::whiteColor());
    listView->separatorStyle = ui::TableViewSeparatorStyle::None;
    listView->dataSource = self;
    listView->setDelegate(self);
    view()->addSubview(listView);
}

void JobMsgViewController::addEmptyButtonOnRoot() {
    auto& item = navigationItem();
    const bool hasLeft = item.leftBarButtonItem() != nullptr;
    auto button = ui::Button::withType(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(0, 0, hasLeft ? 20 : 50, 30));
    button->setTitle(hasLeft ? "" : "        ");
    button->setHidden(true);
    auto empty = std::make_shared<ui::BarButtonItem>(button);
    if (hasLeft) {
        auto items = item.leftBarButtonItems();
        items.push_back(empty);
        item.setLeftBarButtonItems(items);
    } else {
        item.setLeftBarButtonItem(empty);
    }
}

void JobMsgViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    auto& hub = JobMsgManager::shareMsgManager();
    // The title is the VIP company name when there is a non-empty one, otherwise the user name, or
    // empty text without either. It is worked out again after a name change or while the present
    // title is not usable.
    if (hub.isChangeName || !JobResumeModel::isUsableText(std::optional<std::string>(title()))) {
        auto& mem = IMMemMgr::sharedInstance();
        auto vip = mem.zpVipInfo;
        if (vip && vip->companyname && !vip->companyname->empty()) setTitle(*vip->companyname);
        else setTitle(mem.username.value_or(""));
    }
    showCommentAlertIfDue();
    hub.viewWillAppear();
}

void JobMsgViewController::viewDidAppear(bool animated) {
    IMBaseViewController::viewDidAppear(animated);
    JobMsgManager::shareMsgManager().setIsAppear(true);
}

void JobMsgViewController::viewWillDisappear(bool animated) {
    IMBaseViewController::viewWillDisappear(animated);
    JobMsgManager::shareMsgManager().setIsAppear(false);
}

// Replaces the whole list. The sort is stable, so rows that goesBefore ranks equal keep the hub's
// order; the comparison dereferences the rows, so none may be null.
void JobMsgViewController::reloadData(const JobMsgRows& rows) {
    listData = rows;
    std::stable_sort(listData.begin(), listData.end(),
                     [](const JobMsgRow& a, const JobMsgRow& b) { return JobMsgItemModel::goesBefore(*a, *b); });
    if (listView) listView->reloadData();
    refreshBadge(true);
}

// Puts the new rows in front in the order given, without sorting: [A, B] with [C, D] added becomes
// [C, D, A, B]. The dot is lit without a count.
void JobMsgViewController::addListDataWithArray(const JobMsgRows& rows) {
    listData.insert(listData.begin(), rows.begin(), rows.end());
    if (listView) listView->reloadData();
    refreshBadge(false);
}

// Redraws one row and, with isMove, brings it to the front: index 2 of [A, B, C, D] gives [C, A,
// B, D]. An index outside the list changes nothing and returns false.
bool JobMsgViewController::updateListDataWithIndex(int64_t index, bool isMove) {
    if (index < 0 || index >= static_cast<int64_t>(listData.size())) return false;
    auto row = listData[static_cast<size_t>(index)];
    if (listView) listView->reloadRowsAtIndexPaths({ui::IndexPath{0, static_cast<int>(index)}});
    if (isMove) {
        listData.erase(listData.begin() + index);
        listData.insert(listData.begin(), row);
        if (listView) listView->reloadData();
    }
    // A row with unread items is enough to light the dot; a row without any says nothing about the
    // others, so that case counts the list.
    refreshBadge(row->unreadCount == 0);
    return true;
}

void JobMsgViewController::deleteLisDataWithIndex(int64_t index) {
    if (index < 0 || index >= static_cast<int64_t>(listData.size())) return;
    listData.erase(listData.begin() + index);
    // The loop covers just the rows behind the gap, which need a lower indexRow anyway: removing
    // index 1 of four turns 2 and 3 into 1 and 2. If none of them is unread, refreshBadge(true)
    // below scans the whole list, so unread rows before the gap still count.
    bool unread = false;
    for (size_t i = static_cast<size_t>(index); i < listData.size(); ++i) {
        listData[i]->indexRow -= 1;
        if (listData[i]->unreadCount != 0) unread = true;
    }
    // The toolkit lays the remaining rows out again here, with the indices just lowered.
    if (listView) listView->deleteRowsAtIndexPaths({ui::IndexPath{0, static_cast<int>(index)}});
    refreshBadge(!unread);
}

// Finds the row by pointer, so a different object with the same content is not a match.
void JobMsgViewController::deleteListData(const JobMsgRow& row) {
    auto at = std::find(listData.begin(), listData.end(), row);
    if (row && at != listData.end()) deleteLisDataWithIndex(at - listData.begin());
}

void JobMsgViewController::deleteDataWithModel(const JobMsgRow& row) {
    if (row && JobMsgManager::shareMsgManager().deleteData(row)) deleteListData(row);
}

ui::View* JobMsgViewController::badgeDot() const {
    auto* tabs = tabBarController();
    return tabs ? tabs->tabBar().viewWithTag(kDotTag) : nullptr;
}

// With recount false the dot is lit at once; with true it is shown when some row has unread items
// and hidden otherwise. Without tabs nothing happens.
void JobMsgViewController::refreshBadge(bool recount) {
    auto* tabs = tabBarController();
    if (!tabs || tabs->viewControllers().empty()) return;
    bool show = !recount;
    if (recount)
        show = std::any_of(listData.begin(), listData.end(), [](const JobMsgRow& r) { return r->unreadCount != 0; });
    // The dot goes on the tab whose controller is this screen's navigation controller, and on the
    // first tab when none matches.
    size_t index = 0;
    for (size_t i = 0; i < tabs->viewControllers().size(); ++i)
        if (tabs->viewControllers()[i].get() == navigationController()) index = i;
    TabBarDot::show(tabs->tabBar(), kDotTag, index, show);
}

void JobMsgViewController::clickRightBtn() {
    JobPublishEntry::setFromType(kPublishFromType);
    JobPublishEntry::loadPublishLimitedData(std::static_pointer_cast<JobMsgViewController>(shared_from_this()));
}

namespace {
std::optional<std::string> storedValue(IMDBKeyValueProxy& values, const char* key) {
    return values.stringForKey(std::string(key));
}
}  // namespace

void JobMsgViewController::showCommentAlertIfDue() {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->keyValueProxy) return;
    auto& values = *db->keyValueProxy;
    const std::string today = DateAdditions::dateFormatString(fd::clock().now(), "YYYYMMdd");
    const auto date = storedValue(values, "Job_Comment_Date");
    const auto times = storedValue(values, "Job_Comment_Time");
    // The stored text is a day and a number with a comma between. Today's day with 3 goes on;
    // today's day with 2, another day, or text without a comma ends here.
    const auto shown = storedValue(values, "Job_CommentShow_Time").value_or("");
    const auto comma = shown.find(',');
    if (comma == std::string::npos || shown.substr(0, comma) != today) return;
    if (ValueReading::textLongLongValue(shown.substr(comma + 1)) < 3) return;
    if (date == today) return;
    // A missing count reads as 0. The counts 0 to 4 let the prompt through, which makes five.
    const int64_t count = ValueReading::textLongLongValue(times.value_or("0"));
    if (count > 4) return;
    // The alert can be answered after the screen is gone, so the callback holds it weakly.
    std::weak_ptr<JobMsgViewController> weak = std::static_pointer_cast<JobMsgViewController>(shared_from_this());
    IMUIUtility::showYesOrNoAlertViewTwoTextNoTextTitleMesageCallback(
        "表现不错", "提个建议", "暂不评价", "老板，老板！\nQvKestrow表现如何？\n来点个赞吧！", "",
        [weak](int index, std::optional<std::string>) {
            if (auto self = weak.lock()) self->alertViewClickedButtonAtIndex(index);
        });
    // Written as soon as the alert is requested, whatever the answer: count 2 becomes 3, and
    // another appearance today stops at the date test.
    values.setValueForKey(today, std::string("Job_Comment_Date"));
    values.setValueForKey(std::to_string(count + 1), std::string("Job_Comment_Time"));
}

void JobMsgViewController::alertViewClickedButtonAtIndex(int index) {
    if (index == 1) {
        saveShowTime();
        // "表现不错" leads to the app's store page, the one the settings' rating row opens.
        ui::Application::shared().openURL(IMAppStorePage::appPageURL());
    } else if (index == 2) {
        saveShowTime();
        auto* navigation = navigationController();
        if (!navigation) return;
        // The feedback screen comes from the settings library, registered at start-up.
        auto feedback = MessageSeams::shared().makeScreen("IMFeedBackViewController");
        if (!feedback) return;
        feedback->hidesBottomBarWhenPushed = true;
        navigation->pushViewController(feedback, true);
    }
}

void JobMsgViewController::saveShowTime() {
    // 5 is the lowest count that the count > 4 test turns away.
    storeUserValue("Job_Comment_Time", "5");
}

void JobMsgViewController::longPressAction(const JobMsgRow& row) { JobMsgManager::shareMsgManager().longPressAction(row); }

namespace {
std::map<std::string, JobMsgViewController::CellFactory>& cellClasses() {
    static std::map<std::string, JobMsgViewController::CellFactory> classes;
    return classes;
}
}  // namespace

void JobMsgViewController::registerCellClass(const std::string& name, CellFactory factory) {
    if (factory) cellClasses()[name] = std::move(factory);
    else cellClasses().erase(name);
}

std::shared_ptr<ui::TableViewCell> JobMsgViewController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    JobMsgRow row;
    if (path.row >= 0 && path.row < static_cast<int>(listData.size())) row = listData[static_cast<size_t>(path.row)];
    std::shared_ptr<JobMsgTableViewCell> cell;
    // A named class is tried first: a waiting cell under that name, then its factory. A cell of
    // another type casts to null and counts as missing, as does a null from the factory, and the
    // plain message cell takes over.
    if (row && JobResumeModel::isUsableText(row->cellClassName)) {
        const std::string& name = *row->cellClassName;
        cell = std::dynamic_pointer_cast<JobMsgTableViewCell>(table.dequeueReusableCellWithIdentifier(name));
        if (!cell) {
            auto it = cellClasses().find(name);
            if (it != cellClasses().end()) cell = it->second(name);
        }
    }
    if (!cell) cell = std::dynamic_pointer_cast<JobMsgTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentify));
    if (!cell) cell = JobMsgTableViewCell::make(kCellIdentify);
    cell->delegate = std::static_pointer_cast<JobMsgViewController>(shared_from_this());
    if (row) {
        // Sets the position again whenever the row is drawn, which also corrects rows that moved
        // after an insertion at the front.
        row->indexRow = path.row;
        cell->setCellData(row);
    }
    return cell;
}

void JobMsgViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(listData.size())) return;
    JobMsgManager::shareMsgManager().itemClickHandler(listData[static_cast<size_t>(path.row)]);
}

bool JobMsgViewController::canEditRowAtIndexPath(ui::TableView&, ui::IndexPath path) {
    if (path.row < 0 || path.row >= static_cast<int>(listData.size())) return false;
    auto kind = listData[static_cast<size_t>(path.row)]->dateType;
    return kind == 0 || kind == 3 || kind == 9;
}

void JobMsgViewController::commitEditingStyleForRowAtIndexPath(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                               ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || path.row >= static_cast<int>(listData.size())) return;
    deleteDataWithModel(listData[static_cast<size_t>(path.row)]);
    // Runs also when the hub refused and the list is unchanged, so the table is drawn from
    // listData either way.
    table.reloadData();
}
