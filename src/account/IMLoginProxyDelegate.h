#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What the login proxy tells the login screen; every method is optional.
class IMLoginProxyDelegate {
public:
    virtual ~IMLoginProxyDelegate() = default;
    virtual void loginRespSuccess(int64_t code, const std::optional<std::string>& message) {}
    virtual void reLoginRespSuccess(int64_t code, const std::optional<std::string>& message) {}
    // code -1, or -2 for the passport's account-risk refusals. refusalCode is the messaging
    // server's code when it refused the login on the connection (401011, ...), else 0, so the
    // screen can stop retrying a refusal that can never succeed.
    virtual void loginRespFailed(int64_t code, const std::string& message, int64_t refusalCode) {}
    virtual void userKickout() {}
};
