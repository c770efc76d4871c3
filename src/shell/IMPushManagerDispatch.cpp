// The registry and its dispatch: they need the application's state, so they are built with the
// app shell, above the toolkit, while the token part stays below HTTP and the login.
#include "shell/state/IMPushManager.h"

#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "ui/Application.h"

void IMPushManager::registerTokenError(const std::string& error) {
    FD_LOG("获取推送token失败：%s", error.c_str());
}

// Keeps one message only: a later one replaces it. It waits here until a handler that accepts such
// messages is registered.
void IMPushManager::receivePushMsgByUnActive(const fd::Value& payload) {
    closePushMsg_ = payload;
}

// Only the inactive state stores and dispatches the message. In the background it is logged and
// dropped, and in the active state it is ignored.
void IMPushManager::receivePushMsgByActive(const fd::Value& payload) {
    switch (ui::Application::shared().applicationState()) {
    case ui::ApplicationState::Inactive:
        backGroundPushMsg_ = payload;
        dispatchPushMsgByActive();
        break;
    case ui::ApplicationState::Background:
        FD_LOG("drop active push msgs:%s", fd::toJson(payload).c_str());
        break;
    case ui::ApplicationState::Active:
        break;
    }
}

void IMPushManager::registerPushDelegateByTypes(const std::shared_ptr<IMPushCallBackDelegate>& handler,
                                                const std::vector<std::string>& types) {
    for (const auto& type : types)
        registerPushDelegateByType(handler, type);
}

void IMPushManager::registerPushDelegateByType(const std::shared_ptr<IMPushCallBackDelegate>& handler,
                                               const std::string& type) {
    if (!handler)
        return;
    delegateMap_[type].push_back(handler);
    // The stored message may have arrived before its handler existed, so each registration tries
    // it again.
    dispatchPushMsgByUnActive();
}

size_t IMPushManager::handlerCount(const std::string& type) const {
    auto it = delegateMap_.find(type);
    return it == delegateMap_.end() ? 0 : it->second.size();
}

// Returns a copy of the list, so a handler that registers another one while being called does not
// disturb the caller's loop. type is filled in even when nobody is registered for it.
std::vector<std::shared_ptr<IMPushCallBackDelegate>> IMPushManager::handlersOf(const fd::Value& payload,
                                                                               std::string& type) const {
    // A payload that is not an object gets the end iterator and falls through to the empty result.
    auto found = payload.is_object() ? payload.find("type") : payload.end();
    if (found != payload.end() && found->is_string()) {
        type = found->get<std::string>();
        auto it = delegateMap_.find(type);
        if (it != delegateMap_.end() && !it->second.empty())
            return it->second;
    }
    FD_LOG("type not marry!");
    return {};
}

// Calls every handler of the type that supports this kind of delivery, not just the first. False
// means that none did, and the callers then keep the message.
bool IMPushManager::offer(const fd::Value& stored, bool tapped) {
    const fd::Value payload = stored;  // a handler may replace the stored one
    std::string type;
    bool called = false;
    for (const auto& handler : handlersOf(payload, type)) {
        if (tapped ? !handler->respondsToReceivePushMsgOfBackground() : !handler->respondsToReceivePushMsgOfClose())
            continue;
        if (tapped)
            handler->receivePushMsgOfBackgroundWithType(payload, type);
        else
            handler->receivePushMsgOfCloseWithType(payload, type);
        called = true;
    }
    return called;
}

void IMPushManager::dispatchPushMsgByActive() {
    if (!backGroundPushMsg_)
        return;
    std::string type;
    auto handlers = handlersOf(*backGroundPushMsg_, type);
    // Without a registered handler the message stays stored, and no dialog is closed and no tab is
    // popped.
    if (handlers.empty())
        return;
    fd::NotificationCenter::defaultCenter().post(kDialogCloseNotification);
    if (popSelectedTabToRoot)
        popSelectedTabToRoot();
    // Two quick taps take generations 1 and 2; the first delayed call finds 2 instead of 1 and
    // leaves, so the newer message is offered once, by its own call.
    const uint64_t generation = ++generation_;
    fd::performAfterDelay(this, kDispatchDelay, [this, generation] {
        // A later tap replaced this one before it was offered.
        if (generation != generation_ || !backGroundPushMsg_)
            return;
        if (offer(*backGroundPushMsg_, true))
            backGroundPushMsg_.reset();
    });
}

void IMPushManager::dispatchPushMsgByUnActive() {
    // Offered first and cleared only when a handler took it, so an early registration for another
    // type does not lose it.
    if (closePushMsg_ && offer(*closePushMsg_, false))
        closePushMsg_.reset();
}

void IMPushManager::resetForTesting() {
    // The delayed dispatch captures this object and would otherwise run against the state cleared
    // below.
    fd::cancelPreviousPerformRequests(this);
    delegateMap_.clear();
    closePushMsg_.reset();
    backGroundPushMsg_.reset();
    popSelectedTabToRoot = nullptr;
    setDeviceToken(std::nullopt);
}
