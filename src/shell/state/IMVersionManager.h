#pragma once

#include <mutex>
#include <optional>
#include <string>

// The app's own build version, which usage reports, requests, web pages and the login send
// along, and the store's version (which nothing fills, so no update is ever offered).
class IMVersionManager {
public:
    static IMVersionManager& shareInstance();
    // The bundle's build version ("CFBundleVersion"), read at creation.
    std::string nativeVersion();
    // Reads the build version from the bundle again.
    void checkNativeVersion();
    std::optional<std::string> appStoreVersion();
    void setAppStoreVersion(std::optional<std::string> version);
    // An update is needed only when the store's version is known and the own version sorts
    // before it as plain text ("10" before "9").
    bool needsUpdate();

private:
    IMVersionManager();
    std::mutex mutex_;
    std::string nativeVersion_;
    std::optional<std::string> appStoreVersion_;
};
