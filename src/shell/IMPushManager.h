#pragma once

#include <mutex>
#include <optional>
#include <string>

// The device token of the remote notification registration (the part of the app shell's push
// manager that HTTP and the login need).
class IMPushManager {
public:
    static IMPushManager& shareInstance();

    // The token's bytes; nullopt before a registration succeeded.
    std::optional<std::string> deviceToken();
    void setDeviceToken(std::optional<std::string> bytes);

private:
    IMPushManager() = default;
    std::mutex mutex_;
    std::optional<std::string> deviceToken_;
};
