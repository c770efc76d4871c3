#pragma once

#include "connection/manager/IMSocketDelegates.h"

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>

inline constexpr const char* kNotificationNewOfflineMsg = "notification_new_offlinemsg";
inline constexpr const char* kNotificationOfflineMsgDone = "notification_offlinemsg_done";

// One fetch of what the server kept while the user was away: pages of "get_offline_msg" until
// an empty page, each stored through the notify proxy without per-message sounds, one sound
// for the fetch, and one of two notifications at its end. A page that timed out is asked for
// again, 10 s later, from its own cursor; a late reply to it is taken instead, and replies to
// older requests are ignored, so no page is handled twice. A fetch stops for good when the
// connection is gone or the user changes (logout, another login): it never asks again on a
// closed connection, and posts nothing. The creator keeps the fetcher alive.
class IMOfflineMsgProxy : public IMSocketOfflineMsgDelegate, public std::enable_shared_from_this<IMOfflineMsgProxy> {
public:
    static constexpr double kRetryDelay = 10.0;

    static std::shared_ptr<IMOfflineMsgProxy> createProxyAndStartGetOfflineMsg();
    ~IMOfflineMsgProxy() override;

    bool bNeedNotifyMsg = true;
    uint64_t msgCount = 0;
    std::map<std::string, bool> subcmdDic;

    void startGetOfflineMsg();
    void offlineMsgSuccess(const IMOfflineMsgRespModel& resp) override;
    void offlineMsgTimeOut(const MessageModelPtr& msg) override;
    void notifyOfflineMessage();

    // Ends the fetch without its notifications; nothing more is asked for.
    void stop();

    bool finished() const { return finished_; }
    int64_t nextStartTime() const { return startTime_; }
    int64_t nextStartId() const { return startId_; }

private:
    IMOfflineMsgProxy() = default;
    void requestPage();
    void cancelRetry();
    void watchUser();
    bool connectionGone();

    int64_t startTime_ = 0;
    int64_t startId_ = 0;
    bool finished_ = false;
    // The page request whose reply or time-out counts; an older one is stale.
    int32_t awaitingSeq_ = 0;
    bool retryPending_ = false;
    int64_t uid_ = 0;  // the user this fetch is for
    std::optional<uint64_t> uidObservation_;
};
