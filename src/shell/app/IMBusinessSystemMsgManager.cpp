/*
 * Stores the registrations as a JSON array in the shared user state, replacing a missing or
 * non-array value with an empty one.
 */
#include "shell/app/IMBusinessSystemMsgManager.h"

#include "account/IMLoginProxy.h"
#include "storage/memory/IMMemMgr.h"

void IMBusinessSystemMsgManager::registerBusinessSystemMsg() {
    registerBizSysMsgByTidAndNotificationName(kRecommendTid, kNotificationRecommend);
}

void IMBusinessSystemMsgManager::registerBizSysMsgByTidAndNotificationName(const std::string& tid,
                                                                          const std::string& name) {
    auto& list = IMMemMgr::sharedInstance().bizSysMsgArray;
    if (!list || !list->is_array())
        list = fd::Value::array();
    const fd::Value entry = {{"tid", tid}, {"notification_name", name}};
    // The whole entry is compared, so one tid under two notification names gives two entries.
    for (const auto& existing : *list)
        if (existing == entry)
            return;
    list->push_back(entry);
}
