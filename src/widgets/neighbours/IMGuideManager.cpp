#include "widgets/neighbours/IMGuideManager.h"

#include "foundation/UserDefaults.h"
#include "storage/memory/IMMemMgr.h"

IMGuideManager& IMGuideManager::shareInstance() {
    static IMGuideManager manager;
    return manager;
}

bool IMGuideManager::showGuide(const std::shared_ptr<IMGuideConfig>& config) {
    if (!config || config->guideId.empty() || !config->guideArray.is_array() || config->guideArray.empty())
        return false;
    std::string key = "GUIDE" + config->guideId;
    if (config->guideType == 0)
        key = std::to_string(IMMemMgr::sharedInstance().uid_64()) + "_" + key;
    else if (config->guideType != 1)
        return false;
    auto& defaults = fd::UserDefaults::standard();
    if (defaults.boolForKey(key)) return false;
    defaults.setBool(key, true);
    shown_.push_back(config->guideId);
    return true;
}
