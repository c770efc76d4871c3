/*
 * Shows the stored recommendation messages as a list, with opening, deleting and online marks.
 * viewDidLoad reads the rows off the main thread and fills the list back on it; later
 * notifications read the table again. Full refreshes go through reloadTableView, which also asks
 * for the senders' online state; the reply sets flags on the same shared row objects and redraws.
 * Opening or deleting a row touches both the database and cellDataArr_, which have to stay in
 * step.
 */
#include "messages/recommend/IMRecommendMessage.h"

#include "base/screen/TableViewAdditions.h"
#include "chat/model/IMChatInputParamModel.h"
#include "connection/manager/IMSocketManager.h"
#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "messages/remind/IMRemindMsgTableViewCell.h"
#include "messages/seams/MessageSeams.h"
#include "messages/support/MarkDic.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/notices/IMDBUserRecModelObject.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "ui/BarButtonItem.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/NavigationItem.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/placeholder/JobNoDataView.h"

#include "base/ValueReading.h"

std::string IMRecommendMessage::returnDateWithTime(double time) { return messageListDate(time); }

void IMRecommendMessage::loadView() {
    IMBaseViewController::loadView();
    if (title().empty()) setTitle(messageText("user_recommend"));
    auto self = std::static_pointer_cast<IMRecommendMessage>(shared_from_this());
    initNavigationRightTextButtonActionTarget(messageText("msg_edit"), &IMRecommendMessage::editButtonOnClicked, self);
    ui::Rect screen = ui::Screen::main().bounds();
    tableView = ui::make<ui::TableView>(ui::Rect(0, 0, screen.width(), screen.height() - 64), ui::TableViewStyle::Plain);
    TableViewAdditions::clearandAlignmentSeparate(*tableView);
    tableView->dataSource = self;
    tableView->setDelegate(self);
    view()->addSubview(tableView);
}

void IMRecommendMessage::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // The observer and both queued blocks hold the screen weakly, so a pending read does not keep
    // a closed screen alive.
    std::weak_ptr<IMRecommendMessage> weak = std::static_pointer_cast<IMRecommendMessage>(shared_from_this());
    token_ = fd::NotificationCenter::defaultCenter().observe("IMNotifyUserRecMsgDidReceived", nullptr,
                                                             [weak](const fd::Notification&) {
                                                                 if (auto s = weak.lock()) s->userRecommandMsg();
                                                             });
    // The visitors' unread count belongs to the visitor list: opening this list leaves it.
    dataManageObj = IMPrivateDatabaseManageObject::create();
    // This extra shared pointer keeps the database object alive for the read even if the screen is
    // gone by then.
    auto reader = dataManageObj;
    fd::dispatchGlobal([weak, reader] {
        std::optional<Rows> rows = reader && reader->userRecProxy ? reader->userRecProxy->userRecArr() : std::nullopt;
        fd::dispatchMain([weak, rows] {
            auto s = weak.lock();
            if (!s) return;
            s->setCellDataArr(rows);
            ui::Rect screen = ui::Screen::main().bounds();
            // Made only after the first read, so reloadTableView cannot show the empty notice
            // while the rows are still loading.
            s->warnMsgView = ui::make<IMWarnMessageView>(
                ui::Rect(0, 0, s->view()->bounds().width(), screen.height() - 64 - 48), messageText("msg_warn_title"),
                messageText("msg_warn_detail"));
            s->loaded_ = true;
            s->reloadTableView();
        });
    });
}

// No value means there was no result to take, and the rows already held stay; an empty list does
// replace them.
void IMRecommendMessage::setCellDataArr(std::optional<Rows> rows) {
    if (rows) cellDataArr_ = std::move(*rows);
}

void IMRecommendMessage::setEditStatue() {
    if (!tableView->isEditing()) return;
    tableView->setEditing(false, true);
    if (auto item = navigationItem().rightBarButtonItem()) item->setTitle(messageText("msg_edit"));
}

void IMRecommendMessage::reloadTableView() {
    if (warnMsgView) {
        bool empty = cellDataArr_.empty();
        warnMsgView->setHidden(!empty);
        tableView->setTableHeaderView(empty ? warnMsgView : nullptr);
        // The edit button does nothing on an empty list, so edit mode has to be left here or the
        // user would be stuck in it.
        if (empty) setEditStatue();
    }
    pullUserStatues();
    tableView->reloadData();
}

void IMRecommendMessage::pullUserStatues() {
    std::vector<int64_t> uids;
    for (const auto& row : cellDataArr_) uids.push_back(ValueReading::textLongLongValue(row->fromuid.value_or("")));
    auto& manager = IMSocketManager::sharedInstance();
    auto self = std::static_pointer_cast<IMRecommendMessage>(shared_from_this());
    // The slot is set before the request goes out, so that the reply finds this screen.
    manager.queryUserDelegate = self;
    manager.reqOtherUserQueryStatus(uids, self);
}

void IMRecommendMessage::queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) {
    // A sender with several messages gets the flag on each of their rows; rows without a match
    // keep what they had.
    for (const auto& row : cellDataArr_)
        for (const auto& result : resp.user_results)
            if (result.uid == ValueReading::textLongLongValue(row->fromuid.value_or(""))) row->isOnLine = result.isOnLine();
    // Not reloadTableView: that would send the query again, and each reply would start the next
    // one.
    tableView->reloadData();
}

void IMRecommendMessage::userRecommandMsg() {
    if (dataManageObj && dataManageObj->userRecProxy) setCellDataArr(dataManageObj->userRecProxy->userRecArr());
    reloadTableView();
}

std::shared_ptr<ui::TableViewCell> IMRecommendMessage::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMRemindMsgTableViewCell>(
        table.dequeueReusableCellWithIdentifier(IMRemindMsgTableViewCell::kReuseIdentifier));
    if (!cell) cell = ui::make<IMRemindMsgTableViewCell>();
    if (path.row < 0 || path.row >= static_cast<int>(cellDataArr_.size())) return cell;
    const auto& row = *cellDataArr_[static_cast<size_t>(path.row)];
    // Cells are reused, so the parts used here are set anew on each pass, the cleared type image
    // included; otherwise a row could show leftovers from another.
    cell->titleLab->setText(row.showname.value_or("") + (row.isOnLine ? "(在线)" : "(离线)"));
    cell->detailLab->setText("您好，我正在找" + row.message.value_or(""));
    cell->dateLab->setText(returnDateWithTime(row.time));
    // Despite its name this mark shows on unread rows: it is hidden once markread is 1.
    cell->readImgView->setHidden(row.markread == 1);
    cell->typeImageView->setImage(nullptr);
    return cell;
}

IMChatInputParamModel IMRecommendMessage::chatParams(const IMDBUserRecModelObject& row) {
    IMChatInputParamModel params;
    params.uid = row.fromuid;
    params.account = row.showname;
    params.source = 5;
    // The message itself goes along to the chat only while the row is unread; later openings carry
    // the partner without it.
    if (row.markread == 0 && row.msgxml) params.dataObj = IMChatInputDataObjUserRec{*row.msgxml, messageSeconds(row.time)};
    return params;
}

void IMRecommendMessage::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) {
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(cellDataArr_.size())) return;
    hidesBottomBarWhenPushed = true;
    auto row = cellDataArr_[static_cast<size_t>(path.row)];
    // Must be built before markread becomes 1, or chatParams would leave out the message.
    IMChatInputParamModel params = chatParams(*row);
    row->markread = 1;
    auto& seams = MessageSeams::shared();
    // Without a chat screen or a navigation controller nothing is pushed, yet the row still counts
    // as read.
    auto chat = seams.chatScreen ? seams.chatScreen(params, false) : nullptr;
    if (chat && navigationController()) {
        chat->hidesBottomBarWhenPushed = true;
        navigationController()->pushViewController(chat, true);
    }
    // Draws from the rows in memory, where markread is already 1, so it need not wait for the
    // table update below.
    reloadTableView();
    if (dataManageObj && dataManageObj->userRecProxy)
        dataManageObj->userRecProxy->updateMsgReaded(1, std::to_string(row->rowid));
}

void IMRecommendMessage::editButtonOnClicked() {
    if (cellDataArr_.empty()) return;
    bool editing = !tableView->isEditing();
    tableView->setEditing(editing, true);
    if (auto item = navigationItem().rightBarButtonItem()) item->setTitle(messageText(editing ? "msg_done" : "msg_edit"));
}

void IMRecommendMessage::commitEditingStyleForRowAtIndexPath(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                             ui::IndexPath path) {
    if (style != ui::TableViewCellEditingStyle::Delete) return;
    if (path.row < 0 || path.row >= static_cast<int>(cellDataArr_.size())) return;
    auto row = cellDataArr_[static_cast<size_t>(path.row)];
    // The table goes first: if the delete fails, the row stays in the list and the user sees a
    // hint, so the screen does not hide a message that is still stored.
    if (!dataManageObj || !dataManageObj->userRecProxy || !dataManageObj->userRecProxy->deleteMsgWithModel(*row)) {
        IMUIUtility::showFailedHintCompletionBlock("失败", nullptr);
        return;
    }
    cellDataArr_.erase(cellDataArr_.begin() + path.row);
    tableView->reloadData();
}

std::string IMRecommendMessage::titleForDeleteConfirmationButtonForRowAtIndexPath(ui::TableView&, ui::IndexPath) {
    return messageText("msg_delete");
}
