#pragma once

#include "connection/models/ChatModels.h"
#include "connection/models/PushModels.h"

// How a pushed chat message was handled: only a stored (or already stored) message is
// acknowledged to the server, so one that could not be stored is delivered again.
enum class ChatStoreResult {
    Stored,     // stored now (also a recommendation stored in its own table)
    Duplicate,  // stored before
    Dropped,    // not for this user, or damaged: never stored
    Failed,     // storing failed
};

inline bool shouldAcknowledge(ChatStoreResult result) {
    return result == ChatStoreResult::Stored || result == ChatStoreResult::Duplicate;
}

// The four kinds of push; every method is optional.
class IMNotifyUserMsgDelegate {
public:
    virtual ~IMNotifyUserMsgDelegate() = default;
    virtual ChatStoreResult msgFromUser(const IMMessageModel& message) { return ChatStoreResult::Failed; }
    virtual void msgAckNotifyFromUser(const IMMsgAckContentModel& ack) {}
};

class IMNotifySystemMsgDelegate {
public:
    virtual ~IMNotifySystemMsgDelegate() = default;
    virtual void serverMessage(const IMPushMessageModel& message) {}
};

class IMNotifyRemindDelegate {
public:
    virtual ~IMNotifyRemindDelegate() = default;
    virtual void msgFromRemind(const IMRemindModel& remind) {}
};

class IMNotifyUserKickoutDelegate {
public:
    virtual ~IMNotifyUserKickoutDelegate() = default;
    virtual void msgFromUserKickout() {}
};
