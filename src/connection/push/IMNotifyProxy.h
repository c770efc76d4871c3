#pragma once

#include "connection/manager/IMSocketDelegates.h"
#include "connection/push/ChatStore.h"
#include "connection/push/IMNotifyDelegates.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class IMDBMsgLogObject;
class IMDataRemindMsgModelObject;
class IMPrivateDatabaseManageObject;

// Notification names posted by the notify proxy.
inline constexpr const char* kIMNotifyUserMsgDidReceived = "IMNotifyUserMsgDidReceived";
inline constexpr const char* kIMNotifyUserRecMsgDidReceived = "IMNotifyUserRecMsgDidReceived";
inline constexpr const char* kIMNotifyUserQueryStatusRet = "IMNotifyUserQueryStatusRet";
inline constexpr const char* kIMNotifyProxyVipRecommendDidReceived = "IMNotifyProxyVipRecommendDidReceived";
inline constexpr const char* kNotificationSystemMsg = "notification_systemmsg";
inline constexpr const char* kNotificationRemindMsg = "notification_remindmsg";
inline constexpr const char* kNotificationKickoutMsg = "notification_kickout_msg";

// Stores what the server pushes into the per-user database, plays the message sound and tells
// the screens. Only chat messages for the logged-in user are stored (sent to them, or sent by
// them from another device). Reminders from new senders wait, per sender, for the sender's
// name. Main thread only.
class IMNotifyProxy : public IMNotifyUserMsgDelegate,
                      public IMNotifySystemMsgDelegate,
                      public IMNotifyRemindDelegate,
                      public IMNotifyUserKickoutDelegate,
                      public IMSocketQueryUserProtocol,
                      public IMSocketVipInfoProtocol,
                      public std::enable_shared_from_this<IMNotifyProxy> {
public:
    static IMNotifyProxy& sharedInstance();

    struct SaveResult {
        ChatStoreResult result = ChatStoreResult::Failed;
        std::shared_ptr<IMDBMsgLogObject> row;  // the row of the last part stored
    };

    // Pushes.
    ChatStoreResult msgFromUser(const IMMessageModel& message) override;
    // Stores off the main thread; sounds, notifications and done follow on the main loop.
    void storeMsgFromUser(IMMessageModel message, std::function<void(ChatStoreResult)> done) override;
    void msgAckNotifyFromUser(const IMMsgAckContentModel& ack) override;
    void serverMessage(const IMPushMessageModel& message) override;
    void msgFromRemind(const IMRemindModel& remind) override;
    void msgFromUserKickout() override;

    // Replies.
    void queryUserInfoSuccess(const IMSelectUserInfoRespModel& resp) override;
    void vipRecommendSuc(const IMVipRecommendModel& model) override;

    // Storing, also used by the offline fetch.
    SaveResult saveMsgToDB(const IMMessageModel& message, bool notify);
    void saveMsgToReminDB(const IMMessageModel& message, bool notify);
    void remindMsgSaveToDB(const IMRemindModel& remind, bool notify);
    void notifyMsgLog();
    void remindMsgVoice();
    bool checkRemindSoundOpened() const;

    // Queries for screens.
    void queryOtherUserStatus(int64_t uid);
    void queryVipRecommendInfo();

    size_t waitingReminders() const { return waiting_.size(); }

    // Waits for the stores handed off so far and runs what they posted to the main loop.
    void finishStoresForTesting();
    void resetForTesting();

private:
    IMNotifyProxy() = default;
    void start();
    std::shared_ptr<IMPrivateDatabaseManageObject> database();
    // Whose message this is for the logged-in user self; nullopt when it may be stored.
    static std::optional<ChatStoreResult> notStorable(const IMMessageModel& message, int64_t self);
    void announce(const ChatStoreOutcome& outcome, bool notify);

    std::shared_ptr<IMPrivateDatabaseManageObject> database_;
    std::shared_ptr<ChatStoreWorker> worker_;  // stores pushes into database_
    std::map<int64_t, std::shared_ptr<IMDataRemindMsgModelObject>> waiting_;
};
