#pragma once

#include <string>

// The registry of business system messages: which notification a system message of a tid
// posts when it arrives (kept in the user state, read by the messaging connection).
class IMBusinessSystemMsgManager {
public:
    static constexpr const char* kRecommendTid = "002";

    // Registers nothing: system messages reach the app over the messaging connection.
    void registerPushNotication() {}
    // The common tid: "002" posts "notification_recommend".
    void registerBusinessSystemMsg();
    // A pair already registered is not added again.
    static void registerBizSysMsgByTidAndNotificationName(const std::string& tid, const std::string& name);
};
