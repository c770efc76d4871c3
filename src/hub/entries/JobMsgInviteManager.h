#pragma once

#include "hub/JobMsgBaseManager.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class JobMsgProxy;

// The hub's invitation kind: keeps the talent counters of the user state up to date (at start,
// after a job was pushed to preferred talents, and by counting talent notices). It has no row.
class JobMsgInviteManager : public JobMsgBaseManager {
public:
    static constexpr const char* kClassName = "JobMsgInviteManager";
    static constexpr const char* kSoundOffKey = "Job_GrabDisableSoundFlag";
    static constexpr const char* kNearbyInvite = "notification_new_nearbyinvite";
    static void registerKind();

    std::string className() const override { return kClassName; }
    void initData() override;
    void analyzeNotification(const fd::XmlElement& root) override;

    void reqInvite() { initData(); }
    bool checkGrabDisableSoundFlag() const;

    // The "sortid" of the last answer that carried one (milliseconds since 1970).
    std::optional<int64_t> wfLoadingTime;
    std::shared_ptr<JobMsgProxy> jobMsgProxy;

private:
    bool observing_ = false;
};
