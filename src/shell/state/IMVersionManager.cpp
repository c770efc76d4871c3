/*
 * Holds the bundle's version, read by the constructor and again on request, and the store's,
 * handed in through the setter, and compares the two.
 */
#include "shell/state/IMVersionManager.h"

#include "foundation/Bundle.h"

IMVersionManager& IMVersionManager::shareInstance() {
    static IMVersionManager manager;
    return manager;
}

IMVersionManager::IMVersionManager() {
    checkNativeVersion();
}

void IMVersionManager::checkNativeVersion() {
    // Read before locking, so the mutex covers only the assignment.
    std::string version = fd::Bundle::main().version();
    std::lock_guard lock(mutex_);
    nativeVersion_ = std::move(version);
}

std::string IMVersionManager::nativeVersion() {
    std::lock_guard lock(mutex_);
    return nativeVersion_;
}

std::optional<std::string> IMVersionManager::appStoreVersion() {
    std::lock_guard lock(mutex_);
    return appStoreVersion_;
}

void IMVersionManager::setAppStoreVersion(std::optional<std::string> version) {
    std::lock_guard lock(mutex_);
    appStoreVersion_ = std::move(version);
}

bool IMVersionManager::needsUpdate() {
    std::lock_guard lock(mutex_);
    // Strictly less, so equal versions ask for no update: "1.9" against "1.9" gives false.
    return appStoreVersion_ && nativeVersion_ < *appStoreVersion_;
}
