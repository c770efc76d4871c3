#include "widgets/neighbours/IMGuideManager.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

IMGuideManager& IMGuideManager::shareInstance() {
    static IMGuideManager manager;
    return manager;
}

bool IMGuideManager::showGuide(const std::shared_ptr<IMGuideConfig>& config) {
    if (!config || config->guideId.empty() || !config->guideArray.is_array() || config->guideArray.empty())
        return false;
    std::shared_ptr<IMDBKeyValueProxy> marks;
    if (config->guideType == 0) {
        if (auto manager = IMPrivateDatabaseManageObject::create()) marks = manager->keyValueProxy;
    } else if (config->guideType == 1) {
        if (auto manager = IMPublicDatabaseManageObject::create()) marks = manager->keyValueProxy;
    }
    if (!marks) return false;
    // The key-value table takes guide marks under any key holding "GUIDE_".
    std::string key = "GUIDE_" + config->guideId;
    if (marks->stringForKey(key)) return false;
    marks->setValueForKey("1", key);
    shown_.push_back(config->guideId);
    return true;
}
