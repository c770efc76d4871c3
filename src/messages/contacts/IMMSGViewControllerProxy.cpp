/*
 * Asks the messaging server for a page of recent chat partners, hands the reply or the failure on
 * to a delegate, and can write such a reply into the user's tables. The two halves are not joined
 * here: the proxy forwards without storing, and LastContactsStore::store takes the reply, the
 * user's id and the time as a separate call.
 */
#include "messages/contacts/IMMSGViewControllerProxy.h"

#include "connection/chat/MessageSplitter.h"
#include "connection/manager/IMSocketManager.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/VisitorName.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"

std::shared_ptr<IMMSGViewControllerProxy> IMMSGViewControllerProxy::create() {
    std::shared_ptr<IMMSGViewControllerProxy> proxy(new IMMSGViewControllerProxy());
    // Requests don't name their proxy, so a reply reaches whichever one holds this slot, not
    // necessarily the sender.
    IMSocketManager::sharedInstance().imUserLastContactsRespDelegate = proxy;
    return proxy;
}

void IMMSGViewControllerProxy::sendUserLastContactsInfoWithPageNumPageSize(int32_t pageNum, int32_t pageSize) {
    IMCUserLastContactsReq req;
    req.pageNum = pageNum;
    req.pageSize = pageSize;
    IMSocketManager::sharedInstance().reqLastContactInfo(req);
}

void IMMSGViewControllerProxy::getUserLastContactsRespDelegate(const IMCUserLastContactsResp& resp) {
    if (auto d = imMSGViewControllerProxyDelegate.lock()) d->imMSGViewControllerProxyDelegateGetUserLastContactsInfo(resp);
}

void IMMSGViewControllerProxy::getUserLastContactsFailed() {
    if (auto d = imMSGViewControllerProxyDelegate.lock()) d->imMSGViewControllerProxyDelegateGetUserLastContactsInfoFailed();
}

void LastContactsStore::store(const IMCUserLastContactsResp& resp, int64_t selfUid, double now) {
    for (const auto& entry : resp.contactInfos) {
        auto db = IMPrivateDatabaseManageObject::create();
        if (!db || !db->msgLogProxy || !db->contactsProxy) continue;
        IMDBMsgLogObject row;
        // The partner is the other side: entry.uid for a message the user sent, fromUid for one
        // received.
        if (entry.fromUid == selfUid) {
            row.uid = std::to_string(entry.uid);
            row.isrecrived = false;
        } else {
            row.uid = std::to_string(entry.fromUid);
            row.isrecrived = true;
            row.isreaded = true;
        }
        row.msgid = std::to_string(entry.msgId);
        row.msg_timestamp = static_cast<int32_t>(entry.msgTimeStamp);
        row.islocalmsg = false;
        if (!db->msgLogProxy->isExistsMsg(*row.uid, *row.msgid, row.isrecrived)) {
            int64_t id = entry.msgId;
            int64_t k = 0;
            for (const auto& part : MessageSplitter::spliteMsgFromXmlString(entry.msgContent)) {
                // The step itself grows, so message 100 with four parts gets 100, 101, 103 and
                // 106. An empty part is not stored but still uses up its number.
                id += k++;
                row.content = part;
                row.msgid = std::to_string(id);
                if (!part.empty()) db->msgLogProxy->addMsgLog(row);
            }
        }
        // The contact is written even when the message was already stored, and with the time
        // passed in rather than the message's own.
        IMDataBaseContactObject contact;
        contact.uid = row.uid;
        contact.account = !entry.account.empty() ? entry.account : visitorName(*row.uid);
        contact.time_contacts = now;
        // The reply carries no subtitle: a known partner keeps the one stored (the job seeker's line).
        if (auto known = db->contactsProxy->selectContactWith(*contact.uid); known && known->subTitle)
            contact.subTitle = known->subTitle;
        db->contactsProxy->addContactUser(contact);
    }
}
