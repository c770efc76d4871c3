/*
 * Shows a guide once per id by leaving a mark in a key-value table. A valid config picks the table
 * through guideType, and a mark already there ends the call; otherwise the mark is written, the id
 * recorded and the presenter called if one is set.
 */
#include "widgets/neighbours/IMGuideManager.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

#include "foundation/Log.h"

IMGuideManager& IMGuideManager::shareInstance() {
    static IMGuideManager manager;
    return manager;
}

bool IMGuideManager::showGuide(const std::shared_ptr<IMGuideConfig>& config) {
    if (!config) return false;
    if (config->guideId.empty()) {
        FD_LOG("引导信息不合法，无guideId属性值");
        return false;
    }
    if (!config->guideArray.is_array() || config->guideArray.empty()) {
        FD_LOG("引导信息不合法，无引导图片");
        return false;
    }
    const bool perUser = config->guideType == 0;
    std::shared_ptr<IMDBKeyValueProxy> marks;
    if (perUser) {
        if (auto manager = IMPrivateDatabaseManageObject::create()) marks = manager->keyValueProxy;
    } else if (config->guideType == 1) {
        if (auto manager = IMPublicDatabaseManageObject::create()) marks = manager->keyValueProxy;
    }
    // Still null for a type other than 0 or 1, or when no database manager was created.
    if (!marks) return false;
    // The key-value table takes guide marks under any key holding "GUIDE_".
    std::string key = "GUIDE_" + config->guideId;
    if (marks->stringForKey(key)) {
        if (perUser) FD_LOG("私有数据库中存在数据，不显示引导！");
        else FD_LOG("公有数据库中存在数据，不显示引导！");
        return false;
    }
    if (perUser) FD_LOG("私有数据库未找到，显示引导！");
    else FD_LOG("公有数据库未找到，显示引导！");
    // Written before the presenter runs, so a repeated call with this id already finds the mark.
    marks->setValueForKey("1", key);
    shown_.push_back(config->guideId);
    if (presenter) presenter(config);
    return true;
}
