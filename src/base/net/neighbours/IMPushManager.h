#pragma once

#include <mutex>
#include <optional>
#include <string>

// The least of the push manager that the HTTP side needs: the device token of the remote
// notification registration. The app shell owns the rest of it.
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
