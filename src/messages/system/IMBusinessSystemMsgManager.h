#pragma once

#include "foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class TabBarController;
}
class IMTesselTeamProxy;

// The registry of business types of pushed system notices: a notice of message type 2 whose
// "tid" is registered is posted under that type's notification instead of being stored (the
// notify proxy reads the registry). The registry lives in the user state until logout.
// The business-initialisation operations are the app shell's to call.
class IMBusinessSystemMsgManager {
public:
    static constexpr const char* kRecommendTid = "002";
    static constexpr const char* kRecommendNotification = "notification_recommend";

    // Empty texts are ignored; an equal entry is not added twice.
    static void registerBizSysMsgByTid(const std::string& tid, const std::string& notificationName);
    // The list of {"tid", "notification_name"}; none before the first registration.
    static const std::optional<fd::Value>& getRegisteredTidArray();

    std::shared_ptr<ui::TabBarController> createDestTabController() { return nullptr; }
    void registerPushNotication() {}
    void registerBusinessSystemMsg();
    // A new team-message query, kept until the next login replaces it.
    void loginSuccess();

    std::shared_ptr<IMTesselTeamProxy> teamProxy;
};
