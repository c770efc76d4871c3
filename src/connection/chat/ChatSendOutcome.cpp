/*
 * Keeps the ids of messages being sent in a set in memory and writes each outcome to the message
 * table. begin adds an id, record takes it out again, and shownStatus hides a stored failure in
 * between.
 */
#include "connection/chat/ChatSendOutcome.h"

#include "foundation/NotificationCenter.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

#include <unordered_set>

namespace {

std::unordered_set<std::string>& inFlightIds() {
    static auto* ids = new std::unordered_set<std::string>();
    return *ids;
}

}  // namespace

bool ChatSendOutcome::record(const std::string& msgid, bool sent) {
    if (msgid.empty()) return false;
    inFlightIds().erase(msgid);
    auto db = IMPrivateDatabaseManageObject::create();
    bool stored = db && db->msgLogProxy && db->msgLogProxy->updateMsgSendStatus(sent ? 0 : 1, msgid);
    // Posted even when the write failed, and only after the id has left the set, so an observer
    // that asks shownStatus no longer finds the message in flight.
    fd::NotificationCenter::defaultCenter().post(kChangedNotification, nullptr,
                                                 fd::Value{{"msgid", msgid}, {"send_status", sent ? 0 : 1}});
    return stored;
}

void ChatSendOutcome::begin(const std::string& msgid) {
    if (!msgid.empty()) inFlightIds().insert(msgid);
}

bool ChatSendOutcome::inFlight(const std::string& msgid) { return inFlightIds().count(msgid) != 0; }

int64_t ChatSendOutcome::shownStatus(const std::string& msgid, int64_t stored) {
    // A stored 1 is shown as 0 during a send and as 1 again once the id has left the set.
    return stored != 0 && inFlight(msgid) ? 0 : stored;
}

void ChatSendOutcome::resetForTesting() { inFlightIds().clear(); }
