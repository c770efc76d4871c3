#pragma once

#include "connection/models/ChatModels.h"
#include "connection/models/PushModels.h"

#include <functional>

// How a pushed chat message was handled: only a stored (or already stored) message is
// acknowledged to the server, so one that could not be stored is delivered again.
enum class ChatStoreResult {
    Stored,          // stored now (also a recommendation stored in its own table)
    Duplicate,       // stored before
    ForAnotherUser,  // addressed to neither side of this user's conversations: never stored
    Dropped,         // no user logged in, or damaged: never stored
    Failed,          // storing failed
};

// A message for another user is acknowledged too: it will never be stored here, and the server
// would otherwise deliver it for ever.
inline bool shouldAcknowledge(ChatStoreResult result) {
    return result == ChatStoreResult::Stored || result == ChatStoreResult::Duplicate ||
           result == ChatStoreResult::ForAnotherUser;
}

// The four kinds of push; every method is optional.
class IMNotifyUserMsgDelegate {
public:
    virtual ~IMNotifyUserMsgDelegate() = default;
    virtual ChatStoreResult msgFromUser(const IMMessageModel& message) { return ChatStoreResult::Failed; }
    // As msgFromUser, answering through done on the main loop once the message is stored (the
    // store may run elsewhere). By default, msgFromUser at once.
    virtual void storeMsgFromUser(IMMessageModel message, std::function<void(ChatStoreResult)> done) {
        done(msgFromUser(message));
    }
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
