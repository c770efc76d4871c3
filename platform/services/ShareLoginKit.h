#pragma once

#include "foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fd {

// The user a social platform reports after authorisation.
struct ShareLoginUser {
    std::string uid;
    std::string nickname;
    std::string token;  // the platform's access token
};

// Stands in for the login half of the share-and-login kit (ShareKit is the sharing half):
// registration of the app and its login platforms, whether
// a platform's app is installed, authorisation (answered on the main loop from what tests or
// the demo set), and cancelling it. Platforms go by the kit's codes (6 QQ, 22 WeChat, 1 Sina
// Weibo). Thread-safe; callbacks run on the main run loop.
class ShareLoginKit {
public:
    using UserInfoCallback = std::function<void(bool success, const ShareLoginUser& user)>;

    static ShareLoginKit& shared();

    void registerApp(const std::string& appKey);
    void connectPlatform(int code, const Value& values);
    // What was registered: {"appKey": ..., "platforms": {"<code>": values, ...}, "sso": bool}.
    Value registrations();
    void enableSSO(bool on);

    bool isClientInstalled(int code);
    void setClientInstalled(int code, bool installed);

    // Asks the platform for its user: the scripted answer, or a failure when none is set.
    void getUserInfo(int code, UserInfoCallback callback);
    void setAuthorization(int code, std::optional<ShareLoginUser> user);
    // Answers are held until releaseHeld() while set.
    void setHoldAnswers(bool hold);
    void releaseHeld();

    bool hasAuthorized(int code);
    void cancelAuthorize(int code);
    // Codes cancelled so far, in order.
    std::vector<int> cancelled();
    int userInfoRequests();

    void resetForTesting();

private:
    ShareLoginKit() = default;
    std::mutex mutex_;
    Value registrations_ = Value::object();
    std::set<int> installed_;
    std::vector<std::pair<int, ShareLoginUser>> scripted_;
    std::set<int> authorized_;
    std::vector<int> cancelled_;
    std::vector<std::function<void()>> held_;
    bool hold_ = false;
    int requests_ = 0;
};

}  // namespace fd
