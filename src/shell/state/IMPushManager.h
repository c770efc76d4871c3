#pragma once

#include "foundation/Value.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A handler of tapped remote notifications by push type; both calls are optional.
class IMPushCallBackDelegate {
public:
    virtual ~IMPushCallBackDelegate() = default;
    // Whether the handler answers each call (the registry asks before calling).
    virtual bool respondsToReceivePushMsgOfBackground() const { return true; }
    virtual bool respondsToReceivePushMsgOfClose() const { return true; }
    virtual void receivePushMsgOfBackgroundWithType(const fd::Value& payload, const std::string& type) {}
    virtual void receivePushMsgOfCloseWithType(const fd::Value& payload, const std::string& type) {}
};

// The device token and the registry of remote-notification handlers by push type, with the
// push that launched the app and the one tapped while it ran, each waiting for a handler.
// The token is read from any thread; the rest is main thread only. The token part is built in
// the library `shell_state` (below HTTP and the login), the registry in `shell`
// (IMPushManagerDispatch.cpp), as it needs the application's state.
class IMPushManager {
public:
    static constexpr double kDispatchDelay = 0.1;
    static constexpr const char* kDialogCloseNotification = "im_dialog_close";

    static IMPushManager& shareInstance();

    // The token's bytes; nullopt before a registration succeeded.
    std::optional<std::string> deviceToken();
    void setDeviceToken(std::optional<std::string> bytes);
    void registerTokenSuccess(const std::string& token) { setDeviceToken(token); }
    void registerTokenError(const std::string& error);

    void receivePushMsgByUnActive(const fd::Value& payload);
    // By the application state now: inactive dispatches, background and active drop.
    void receivePushMsgByActive(const fd::Value& payload);
    void registerPushDelegateByTypes(const std::shared_ptr<IMPushCallBackDelegate>& handler,
                                     const std::vector<std::string>& types);
    void registerPushDelegateByType(const std::shared_ptr<IMPushCallBackDelegate>& handler, const std::string& type);

    const std::optional<fd::Value>& closePushMsg() const { return closePushMsg_; }
    const std::optional<fd::Value>& backGroundPushMsg() const { return backGroundPushMsg_; }
    size_t handlerCount(const std::string& type) const;

    // Set by the app shell: shows the bar of the selected tab's stack and pops it to its root.
    std::function<void()> popSelectedTabToRoot;

    void resetForTesting();

private:
    IMPushManager() = default;
    void dispatchPushMsgByActive();
    void dispatchPushMsgByUnActive();
    // The handlers of the payload's type; none (logged) when it has no type or nobody took it.
    std::vector<std::shared_ptr<IMPushCallBackDelegate>> handlersOf(const fd::Value& payload, std::string& type) const;
    // Offers the payload to the handlers of its type that answer the call; true when one did.
    bool offer(const fd::Value& stored, bool tapped);

    std::mutex mutex_;
    std::optional<std::string> deviceToken_;
    std::map<std::string, std::vector<std::shared_ptr<IMPushCallBackDelegate>>> delegateMap_;
    std::optional<fd::Value> closePushMsg_;
    std::optional<fd::Value> backGroundPushMsg_;
    uint64_t generation_ = 0;
};
