/*
 * Creates, stores and sends the chat's messages and matches the server's answers to them. A sent
 * row waits in sendMsgQueue_ under a number from sendCount_, and that number travels with the
 * message and returns in the reply. Rows are stored with send_status 1 and set to 0 only when the
 * reply arrives, so an unanswered message counts as failed. Local messages and tips are stored
 * without entering the queue. Changes of status reach the screen through shownMessage, which finds
 * the message by its id.
 */
#include "chat/screen/IMChatViewController.h"

#include "chat/layout/IMUIMessageFrameModel.h"
#include "chat/model/IMUIMessageModel.h"
#include "chat/upload/IMChatUploadImgProxy.h"
#include "connection/chat/ChatSendOutcome.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "widgets/IMUIUtility.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

// Empty or non-numeric text gives 0, so a row without a message id is sent with id 0.
uint64_t toUInt64(const std::string& text) { return std::strtoull(text.c_str(), nullptr, 10); }

// The row is passed by reference because storing fills in values that the callers go on to use.
bool storeRow(IMDBMsgLogObject& row) {
    auto db = IMPrivateDatabaseManageObject::create();
    return db->msgLogProxy && db->msgLogProxy->addMsgLog(row);
}

}  // namespace

int32_t IMChatViewController::addToSendMsgQueue(const IMDBMsgLogObject& row) {
    // With sendCount_ at 7 the row is kept under 7 and the next one gets 8. The queue holds a
    // copy, so later changes to the caller's row do not reach it.
    int32_t seq = sendCount_++;
    sendMsgQueue_[seq] = row;
    return seq;
}

void IMChatViewController::sendRow(const IMDBMsgLogObject& row, int32_t seq, int32_t msgType) {
    msgProxy->sendMsg(static_cast<uint64_t>(IMMemMgr::sharedInstance().uid_64()),
                      static_cast<uint64_t>(contactObj->uid_int64()), row.content.value_or(""),
                      toUInt64(row.msgid.value_or("")), seq, msgType);
}

bool IMChatViewController::sendMsgWithContentPostid(const std::string& text, const std::string& postid) {
    IMDBMsgLogObject row;
    row.uid = std::to_string(contactObj->uid_int64());
    row.content = IMUIMessageModel::createTextMsgXml(text);
    row.isrecrived = false;
    row.postid = postid;
    row.send_status = 1;  // until the server acknowledges it
    // Queued before storing to obtain the number; the entry is erased if storing fails and
    // overwritten with the completed row if it succeeds.
    int32_t seq = addToSendMsgQueue(row);
    if (!storeRow(row)) {
        // Nothing is lost: the text stays in the field; the number is spent, never reused.
        sendMsgQueue_.erase(seq);
        IMUIUtility::showFailedHintCompletionBlock(fd::Bundle::main().localizedString("chat_send_failed"), nullptr);
        return false;
    }
    sendMsgQueue_[seq] = row;  // with the time the store gave it
    ChatSendOutcome::begin(*row.msgid);
    addMsgToMsgFrame(row);
    sendRow(row, seq, 1);
    addInterTipMsg(&row);
    // The input is cleared only on this path, after the row has been stored and sent.
    if (chatToolView) chatToolView->messageText->setText("");
    reloadAndScroll(true);
    return true;
}

bool IMChatViewController::addMsgWithContentPostid(const std::string& text, const std::string& postid) {
    IMDBMsgLogObject row;
    row.uid = std::to_string(contactObj->uid_int64());
    row.content = IMUIMessageModel::createTextMsgXml(text);
    // A local message is stored and shown, but gets no queue number and is not sent.
    row.islocalmsg = true;
    row.postid = postid;
    if (storeRow(row)) {
        addMsgToMsgFrame(row);
        addInterTipMsg(&row);
        reloadAndScroll(true);
    }
    return true;
}

void IMChatViewController::addTipMsg(const std::string& body) {
    if (body.empty()) return;
    IMDBMsgLogObject row;
    row.uid = std::to_string(contactObj->uid_int64());
    row.content = body;
    row.islocalmsg = true;
    if (!storeRow(row)) return;
    addUIMsgToMsgFrame(IMUIMessageModel::createFromDBMsgObj(row));
    reloadAndScroll(true);
}

bool IMChatViewController::recMsgWithXmlContent(const std::string& body, double time) {
    if (body.empty()) return false;
    IMDBMsgLogObject row;
    // Clamped before the cast, because converting a double outside the int32_t range is undefined.
    // -5 becomes 0, 3000000000 becomes 2147483647, and fractions are cut off.
    row.msg_timestamp = static_cast<int32_t>(std::clamp(time, 0.0, double(INT32_MAX)));
    row.uid = std::to_string(contactObj->uid_int64());
    row.content = body;
    row.isrecrived = true;
    row.islocalmsg = true;
    // Only stores the row; the list on screen is not touched.
    return storeRow(row);
}

std::shared_ptr<IMUIMessageModel> IMChatViewController::shownMessage(const std::string& msgid) const {
    // Callers pass an empty text for a row without an id, and that must not match a message whose
    // id is also empty.
    if (msgid.empty()) return nullptr;
    // Searched from the newest end, where a message just sent is found after a few steps. Only
    // type 0 counts, the same type resendMessage accepts.
    for (auto it = allMessagesFrame.rbegin(); it != allMessagesFrame.rend(); ++it) {
        const auto& m = (*it)->message();
        if (m && m->type == 0 && m->msgId == msgid) return m;
    }
    return nullptr;
}

void IMChatViewController::setShownSendStatus(const std::string& msgid, int64_t status) {
    if (auto m = shownMessage(msgid)) m->sendStatus.set(status);
}

void IMChatViewController::sendOutcomeChanged(const fd::Value& outcome) {
    auto id = outcome.find("msgid");
    auto status = outcome.find("send_status");
    // An outcome that lacks either field, or has it in another type, is ignored.
    if (id == outcome.end() || !id->is_string() || status == outcome.end() || !status->is_number_integer()) return;
    auto m = shownMessage(id->get<std::string>());
    if (!m) return;
    m->sendStatus.set(status->get<int64_t>());
    if (mTableView) mTableView->reloadData();
}

IMDBMsgLogObject IMChatViewController::rowOf(const IMUIMessageModel& message) {
    // A stored sent row is taken as stored, so the reply that re-stores it keeps its post id.
    auto db = IMPrivateDatabaseManageObject::create();
    // Candidates are looked up by user and time, then narrowed to the sent row with the same
    // message id. A message without a time goes straight to the row built below.
    if (db->msgLogProxy && message.msg_timestamp > 0) {
        if (auto same = db->msgLogProxy->getSameMsgLogByUid(message.userId, std::to_string(message.msg_timestamp)))
            for (const auto& stored : *same)
                if (stored && !stored->isrecrived && stored->msgid.value_or("") == message.msgId) return *stored;
    }
    // Built from the message alone, with an empty post id and no send_status; the reply handler
    // sets the status before it stores the row.
    IMDBMsgLogObject row(IMDBMsgLogObject::Empty{});
    row.uid = message.userId;
    row.msgid = message.msgId;
    row.content = message.createMsgXml();
    row.postid = std::string();
    row.msg_timestamp = message.msg_timestamp;
    return row;
}

void IMChatViewController::uploadFileFail(const std::shared_ptr<ChatUploadItem>& item, const HttpError&) {
    // Upload items that are not chat messages fail the cast and are ignored.
    if (auto m = std::dynamic_pointer_cast<IMUIMessageModel>(item)) m->sendStatus.set(1);
}

void IMChatViewController::resendMessage(const std::shared_ptr<IMUIMessageModel>& message) {
    // Only a type 0 message of the contact now open can be resent, since sendRow addresses whoever
    // contactObj names.
    if (!message || message->type != 0 || message->userId != std::to_string(contactObj->uid_int64())) return;
    // Takes the failed mark off the shown message while the new attempt runs; a time-out or a
    // failed upload sets it again.
    message->sendStatus.set(0);
    // Types 3 and 4 need their file uploaded first, each through its own proxy. The row is queued
    // under a new number that the upload carries in msgSeq.
    if (message->contentType == 3 || message->contentType == 4) {
        // The upload sends the message itself when it succeeds.
        message->msgSeq = addToSendMsgQueue(rowOf(*message));
        if (message->contentType == 3) IMChatUploadImgProxy::sharedInstance().upLoadFileWithUIMsgModel(message);
        else msgProxy->upLoadFileWithUIMsgModel(message);
        return;
    }
    IMDBMsgLogObject row = rowOf(*message);
    if (row.content->empty()) return;
    // The stored row stays failed until the server acknowledges it.
    int32_t seq = addToSendMsgQueue(row);
    sendRow(row, seq, 1);
}

void IMChatViewController::imMsgProxyDelegateGetMsgSendTmpResp(const IMMsgSendTmpResp& resp, int32_t msgSeq) {
    FD_LOG("**********IMMsgSendTmpResp:%d %d", resp.msgTimeStamp, msgSeq);
    auto it = sendMsgQueue_.find(msgSeq);
    // A number that is no longer queued, as with a second reply to the same message, changes
    // nothing.
    if (it == sendMsgQueue_.end()) return;
    // A reply to a screen that closed carries its own message id: it must not stamp this row.
    if (resp.msgId != 0 && std::to_string(resp.msgId) != it->second.msgid.value_or("")) return;
    // Copied before the erase, which invalidates the iterator. Beyond this point the message is no
    // longer waiting for a reply. A reply with id 0 also gets here, matched by its number alone.
    IMDBMsgLogObject row = it->second;
    sendMsgQueue_.erase(it);
    // The time in the reply replaces the local one in the stored row.
    row.msg_timestamp = resp.msgTimeStamp;
    row.send_status = 0;  // also when the row is stored anew (a card, or a row deleted meanwhile)
    auto db = IMPrivateDatabaseManageObject::create();
    if (db->msgLogProxy) db->msgLogProxy->addMsgLog(row);
    setShownSendStatus(row.msgid.value_or(""), 0);
}

void IMChatViewController::senMsgTimeOut(IMMsgProxy&, const IMDBMsgLogObject& row) {
    FD_LOG("send time-out %s", row.msgid.value_or("").c_str());
    // The time-out may concern another chat, whose message is not in this list.
    if (row.uid.value_or("") != std::to_string(contactObj->uid_int64())) return;
    // The proxy has marked the stored row failed; the row shows it with its resend control.
    setShownSendStatus(row.msgid.value_or(""), 1);
}

// Only logs; the status changes when imMsgProxyDelegateGetMsgSendTmpResp handles the reply.
void IMChatViewController::senMsg(IMMsgProxy&, const IMDBMsgLogObject& row) {
    FD_LOG("sent %s", row.msgid.value_or("").c_str());
}
