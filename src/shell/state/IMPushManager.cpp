/*
 * Keeps the device token behind one mutex; reads return a copy, so callers never hold the guarded
 * string itself.
 */
#include "shell/state/IMPushManager.h"

IMPushManager& IMPushManager::shareInstance() {
    static IMPushManager manager;
    return manager;
}

std::optional<std::string> IMPushManager::deviceToken() {
    std::lock_guard lock(mutex_);
    return deviceToken_;
}

void IMPushManager::setDeviceToken(std::optional<std::string> bytes) {
    std::lock_guard lock(mutex_);
    deviceToken_ = std::move(bytes);
}
