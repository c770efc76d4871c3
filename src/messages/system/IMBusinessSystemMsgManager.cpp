/*
 * Keeps the registered notice types in the shared memory store, each a pair of tid and
 * notification name, and starts the team-message query after login.
 */
#include "messages/system/IMBusinessSystemMsgManager.h"

#include "messages/team/IMTesselTeamProxy.h"
#include "storage/memory/IMMemMgr.h"

void IMBusinessSystemMsgManager::registerBizSysMsgByTid(const std::string& tid, const std::string& notificationName) {
    if (tid.empty() || notificationName.empty()) return;
    auto& registry = IMMemMgr::sharedInstance().bizSysMsgArray;
    // Anything but an array is replaced by an empty one, so the loop and push_back can rely on the
    // type.
    if (!registry || !registry->is_array()) registry = fd::Value::array();
    for (const auto& entry : *registry) {
        if (!entry.is_object()) continue;
        auto t = entry.find("tid"), n = entry.find("notification_name");
        // Both fields must match, so one tid can stand under two notification names.
        if (t != entry.end() && n != entry.end() && *t == tid && *n == notificationName) return;
    }
    registry->push_back(fd::Value{{"tid", tid}, {"notification_name", notificationName}});
}

const std::optional<fd::Value>& IMBusinessSystemMsgManager::getRegisteredTidArray() {
    return IMMemMgr::sharedInstance().bizSysMsgArray;
}

void IMBusinessSystemMsgManager::registerBusinessSystemMsg() {
    registerBizSysMsgByTid(kRecommendTid, kRecommendNotification);
}

void IMBusinessSystemMsgManager::loginSuccess() {
    teamProxy = IMTesselTeamProxy::create();
    teamProxy->initTesselMsg();
}
