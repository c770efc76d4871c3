#include "connection/chat/ChatSendOutcome.h"

#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

bool ChatSendOutcome::record(const std::string& msgid, bool sent) {
    if (msgid.empty()) return false;
    auto db = IMPrivateDatabaseManageObject::create();
    bool stored = db && db->msgLogProxy && db->msgLogProxy->updateMsgSendStatus(sent ? 0 : 1, msgid);
    fd::NotificationCenter::defaultCenter().post(kChangedNotification, nullptr,
                                                 fd::Value{{"msgid", msgid}, {"send_status", sent ? 0 : 1}});
    return stored;
}
