/*
 * Brings incoming messages and the contact's online state into the open chat. A new row is added
 * to the list and marked read, then either scrolled into view or counted on the new-message
 * button, depending on where the user is reading. After an offline period the list is rebuilt from
 * the database instead. Status answers switch the online image and may add a tip line or the tips
 * bar.
 */
#include "chat/screen/IMChatViewController.h"

#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

void markRead(const std::string& uid) {
    auto db = IMPrivateDatabaseManageObject::create();
    if (db->msgLogProxy) db->msgLogProxy->updateMsgReaded(1, uid);
}

}  // namespace

void IMChatViewController::notifyReceiveMsg(const IMDBMsgLogObject& row) {
    FD_LOG("%s", "");
    const std::string uid = std::to_string(contactObj->uid_int64());
    // Rows of other contacts are dropped here, and so is a row without a uid, which compares as
    // empty text.
    if (row.uid.value_or("") != uid) return;
    addMsgToMsgFrame(row);
    addInterTipMsg(&row);
    markRead(uid);
    // Measured before the reload: the new row is not part of the content yet.
    auto offset = static_cast<long>(mTableView->contentOffset().y);
    // The offset at which the old content ends. With content 1000 high in a frame of 400 this is
    // 600: at offset 550 the user is reading older messages and the list stays put, at 600 it
    // scrolls. Content shorter than the frame gives a negative value, so it scrolls too. Both
    // values are cut to whole numbers, so fractions of a point do not count.
    auto bottom = static_cast<long>(mTableView->contentSize().height - mTableView->frame().size.height);
    mTableView->reloadData();
    if (offset < bottom) {
        // Only received rows raise the count; a sent row is reloaded without moving the list.
        if (row.isrecrived) {
            ++nNewMsgCount;
            showNewMsgBtn();
        }
        return;
    }
    scrollToRowAtBottom(true);
}

void IMChatViewController::offlinNotifyReceiveMsg() {
    const std::string uid = std::to_string(contactObj->uid_int64());
    auto db = IMPrivateDatabaseManageObject::create();
    auto rows = db->msgLogProxy ? db->msgLogProxy->getMsgLogByUid(uid, std::nullopt, kPageSize) : std::nullopt;
    // Cleared before refilling so that no row appears twice. At most kPageSize rows come back, and
    // if the query gives nothing the list stays empty.
    allMessagesFrame.clear();
    if (rows)
        for (const auto& row : *rows) addMsgToMsgFrame(*row);
    // Rows are marked read only while the screen is in a window, so a chat that is not showing
    // keeps them unread.
    if (isViewLoaded() && view()->window()) markRead(uid);
    reloadAndScroll(true);
}

void IMChatViewController::showNewMsgBtn() {
    int32_t n = nNewMsgCount;
    // 9 is shown as "9"; from 10 on the button shows dots, aligned to the top.
    if (n < 10) {
        newMsgBtn->setTitle(std::to_string(n), ui::StateNormal);
        newMsgBtn->setContentVerticalAlignment(ui::ContentVerticalAlignment::Center);
    } else {
        newMsgBtn->setTitle("...", ui::StateNormal);
        newMsgBtn->setContentVerticalAlignment(ui::ContentVerticalAlignment::Top);
    }
    newMsgBtn->setHidden(false);
}

void IMChatViewController::hideNewMsgBtn() {
    nNewMsgCount = 0;
    newMsgBtn->setHidden(true);
}

void IMChatViewController::newMsgBtnClicked() {
    hideNewMsgBtn();
    scrollToRowAtBottom(true);
}

void IMChatViewController::notifyUserStatusWillChange(const IMSelectUserInfoRespModel& resp) {
    for (const auto& entry : resp.user_results) {
        // One answer can cover several users; only this contact's entry matters.
        if (entry.uid != contactObj->uid_int64()) continue;
        if (entry.isOnLine()) {
            onlineImageView->setHighlighted(true);
            if (entry.isWebIMOnLine()) {
                FD_LOG("%s", "");
                // Must be set before the call below, which places the table and the label by it.
                tipsHeight = 25;
                // The first argument is true, so the bar appears for every contact here; source 5
                // only selects the other text.
                showTipsViewUserRec(true, contactObj->source == 5);
            }
        } else {
            onlineImageView->setHighlighted(false);
            addStatusMsgTip();
            mTableView->reloadData();
        }
        scrollToRowAtBottom(true);
    }
}

void IMChatViewController::addStatusMsgTip() {
    if (allMessagesFrame.empty()) return;
    const auto& last = allMessagesFrame.back()->message();
    if (!last || last->userId.empty()) return;
    addUIMsgToMsgFrame(IMUIMessageModel::statusMsgModel(fd::Bundle::main().localizedString("chat_tip_user_offline")));
    mTableView->reloadData();
}

void IMChatViewController::showTipsViewUserRec(bool web, bool userRec) {
    FD_LOG("%s", "");
    if (!web && !userRec) return;
    ui::Rect frame = mTableView->frame();
    // The table is moved only if it starts above the bar's lower edge, so a repeated call does not
    // shrink it again. With a screen height of 568, a bar of 64, no keyboard and tips of 25, the
    // new height is 568 - 64 - 0 - 44 - 25 = 435.
    if (frame.origin.y < tipsHeight) {
        frame.origin.y = tipsHeight;
        frame.size.height = screenHeight() - barHeight() - keyBoardHeight - 44 - tipsHeight;
        mTableView->setFrame(frame);
    }
    userRecTipLab->setText(fd::Bundle::main().localizedString(userRec ? "chat_tip_userrec" : "chat_tip_webim"));
    isShowBar = true;
    ui::Rect label = userRecTipLab->frame();
    label.size.height = tipsHeight;
    userRecTipLab->setFrame(label);
}
