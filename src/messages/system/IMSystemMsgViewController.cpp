/*
 * Shows the stored system notices as a table and keeps it in step with storage. viewDidLoad
 * creates the data manager, fills systemMsgArr and clears the unread mark; after that a push, a
 * delete or an opened notice goes through reloadTableView, which reads the rows afresh, switches
 * the empty-list banner and redraws. The table reports taps and deletes by row index, so
 * systemMsgArr and the table must change together.
 */
#include "messages/system/IMSystemMsgViewController.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/TableViewAdditions.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "messages/rows/IMWarnMsgView.h"
#include "messages/support/MarkDic.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

// The views go into the content view, so they follow it when edit mode makes room for the delete
// control.
IMSysMsgTableViewCell::IMSysMsgTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
    msgTypeLab = ui::make<ui::Label>();
    msgTypeLab->setFont(ui::Font::systemFont(12));
    msgTypeLab->setTextColor(ColorAdditions::imGrayFontColor());
    msgTitleLab = ui::make<ui::Label>();
    msgTitleLab->setFont(ui::Font::systemFont(15));
    msgTitleLab->setTextColor(ui::Color::rgba(64 / 255.0, 53 / 255.0, 45 / 255.0));
    sendTimeLab = ui::make<ui::Label>();
    sendTimeLab->setFont(ui::Font::systemFont(12));
    sendTimeLab->setTextColor(ColorAdditions::imGrayFontColor());
    sendTimeLab->setTextAlignment(ui::TextAlignment::Right);
    arrowImgView = ui::make<ui::ImageView>();
    arrowImgView->setImage(ui::Image::named("arrow_right"));
    noReadImg = ui::make<ui::ImageView>();
    noReadImg->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
    // Half the 8-point side set in layoutSubviews, which turns the square into a round dot.
    noReadImg->layer().setCornerRadius(4);
    for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{msgTypeLab, msgTitleLab, sendTimeLab,
                                                                          arrowImgView, noReadImg})
        contentView().addSubview(v);
}

void IMSysMsgTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    // The content's width, which the delete control narrows in edit mode.
    double w = contentView().bounds().width();
    noReadImg->setFrame(ui::Rect(8, 26, 8, 8));
    msgTypeLab->setFrame(ui::Rect(22, 8, 120, 18));
    // The right-hand views are placed from the width: at 320 the date covers 210 to 290 and the
    // arrow 298 to 306.
    sendTimeLab->setFrame(ui::Rect(w - 110, 8, 80, 18));
    msgTitleLab->setFrame(ui::Rect(22, 30, w - 60, 22));
    arrowImgView->setFrame(ui::Rect(w - 22, 23, 8, 14));
}

void IMSystemMsgViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle(messageText("msg_system"));
    ui::Rect screen = ui::Screen::main().bounds();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 112), ui::TableViewStyle::Plain);
    TableViewAdditions::clearandAlignmentSeparate(*tableView);
    view()->addSubview(tableView);
    // shared_from_this needs an owning shared_ptr, so the view must not be loaded from a
    // constructor.
    auto self = std::static_pointer_cast<IMSystemMsgViewController>(shared_from_this());
    tableView->dataSource = self;
    tableView->setDelegate(self);
    initNavigationRightTextButtonActionTarget(messageText("msg_edit"), &IMSystemMsgViewController::editBUttonOnClicked,
                                              self);
}

void IMSystemMsgViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // The observer holds the screen weakly: the subscription does not keep it alive, and a notice
    // that arrives after its end does nothing.
    std::weak_ptr<IMSystemMsgViewController> weak = std::static_pointer_cast<IMSystemMsgViewController>(shared_from_this());
    pushToken_ = fd::NotificationCenter::defaultCenter().observe(
        "notification_systemmsg", nullptr, [weak](const fd::Notification&) {
            if (auto s = weak.lock()) s->notifyPushSysMsgAction();
        });
    dataManageObj = IMPrivateDatabaseManageObject::create();
    // Needs dataManageObj from the step before, and must come before the banner and the table look
    // at systemMsgArr.
    readRows();
    // Opening the list counts as having seen its news. The mark is only written when the
    // dictionary already exists.
    MarkDic::set("IsSystemMark", "0");
    IMMemMgr::sharedInstance().noReadSystemMsgCount.set(0);
    ui::Rect t = tableView->frame();
    // Made after the table has its frame, whose height it takes; until it exists showOrHideWarning
    // does nothing.
    warnMsgView = ui::make<IMWarnMsgView>(ui::Rect(0, 0, ui::Screen::main().bounds().width(), t.height()),
                                          ui::Image::named("nodata_placeholder"), messageText("msg_system_warn"));
    showOrHideWarning();
    tableView->reloadData();
}

// Clears first, so without a data manager or its proxy the list ends up empty and not stale.
void IMSystemMsgViewController::readRows() {
    systemMsgArr.clear();
    if (dataManageObj && dataManageObj->systemMsgProxy) systemMsgArr = dataManageObj->systemMsgProxy->systemMsgFromList();
}

void IMSystemMsgViewController::showOrHideWarning() {
    if (!warnMsgView) return;
    bool empty = systemMsgArr.empty();
    warnMsgView->setHidden(!empty);
    // The banner is the table's header and is taken out once there are rows, so that its height
    // does not stay above them.
    tableView->setTableHeaderView(empty ? warnMsgView : nullptr);
}

// The order matters: the rows are read before the banner tests for an empty list and before the
// table asks for counts and cells.
void IMSystemMsgViewController::reloadTableView() {
    readRows();
    showOrHideWarning();
    tableView->reloadData();
}

void IMSystemMsgViewController::notifyPushSysMsgAction() { reloadTableView(); }

std::string IMSystemMsgViewController::returnDataStrWithDouble(double time) { return messageListDate(time); }

std::shared_ptr<ui::TableViewCell> IMSystemMsgViewController::cellForRowAtIndexPath(ui::TableView& table,
                                                                                    ui::IndexPath path) {
    // The cast gives null both for an empty reuse queue and for a cell of another type; either way
    // a new cell is made.
    auto cell = std::dynamic_pointer_cast<IMSysMsgTableViewCell>(
        table.dequeueReusableCellWithIdentifier(IMSysMsgTableViewCell::kReuseIdentifier));
    if (!cell) cell = ui::make<IMSysMsgTableViewCell>();
    if (path.row < 0 || path.row >= static_cast<int>(systemMsgArr.size())) return cell;
    const auto& row = systemMsgArr[static_cast<size_t>(path.row)];
    IMMsgXMLModel xml;
    // The title sits inside the stored XML, which is parsed each time a cell is filled; a notice
    // without one shows an empty title.
    xml.parseSystmeXMLWithStr(row->msgData);
    cell->msgTitleLab->setText(xml.titleXML.value_or(""));
    cell->sendTimeLab->setText(returnDataStrWithDouble(row->time));
    cell->msgTypeLab->setText(messageText(row->msgType == 2 ? "hos_user_notify" : "hos_web_notify"));
    // The dot shows only on an unread notice outside edit mode. Cells are reused, so it is set
    // both ways each time.
    cell->noReadImg->setHidden(row->state || isEdit);
    return cell;
}

std::string IMSystemMsgViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return messageText("msg_delete");
}

void IMSystemMsgViewController::commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                                    ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || path.row >= static_cast<int>(systemMsgArr.size())) return;
    deleteMsgFromLibWithModel(systemMsgArr[static_cast<size_t>(path.row)]);
}

// Storage goes first: when the delete cannot be done there, the list stays as it was and only a
// log line is written.
void IMSystemMsgViewController::deleteMsgFromLibWithModel(const std::shared_ptr<IMDataSystemMsgModelObject>& row) {
    if (!row || !dataManageObj || !dataManageObj->systemMsgProxy ||
        !dataManageObj->systemMsgProxy->deleteSystemNotifyFromList(*row)) {
        FD_LOG("删除失败");
        return;
    }
    // Pointers are compared, so a row object from an earlier read matches nothing here; the reload
    // that follows takes the rows from storage in any case.
    systemMsgArr.erase(std::remove(systemMsgArr.begin(), systemMsgArr.end(), row), systemMsgArr.end());
    reloadTableView();
}

void IMSystemMsgViewController::editBUttonOnClicked() {
    if (systemMsgArr.empty()) {
        IMUIUtility::showFailedHintCompletionBlock(messageText("msg_system_warn"), nullptr);
        return;
    }
    // isEdit takes the opposite of the table's own state and must hold it before reloadData,
    // because the cells read it to hide their dots.
    isEdit = !tableView->isEditing();
    tableView->setEditing(isEdit, true);
    if (auto item = navigationItem().rightBarButtonItem()) item->setTitle(messageText(isEdit ? "msg_done" : "msg_edit"));
    tableView->reloadData();
}

void IMSystemMsgViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    hidesBottomBarWhenPushed = true;
    if (systemMsgArr.empty() || path.row < 0 || path.row >= static_cast<int>(systemMsgArr.size())) return;
    // The pointer is copied, as the reload at the end clears systemMsgArr.
    auto row = systemMsgArr[static_cast<size_t>(path.row)];
    // A notice whose read state cannot be stored is not opened.
    if (!dataManageObj || !dataManageObj->systemMsgProxy || !dataManageObj->systemMsgProxy->updateSystemMsgsStateWith(*row))
        return;
    auto page = ui::make<IMSystemWebViewController>();
    page->dataModel = row;
    page->delegate = std::static_pointer_cast<IMSystemMsgViewController>(shared_from_this());
    page->xmlModel = std::make_shared<IMMsgXMLModel>();
    page->xmlModel->parseSystmeXMLWithStr(row->msgData);
    page->dateStr = returnDataStrWithDouble(row->time);
    // The tab bar follows the flag of the screen on top.
    page->hidesBottomBarWhenPushed = true;
    if (navigationController()) navigationController()->pushViewController(page, true);
    // Picks up the stored read state for the row behind the new page.
    reloadTableView();
}
