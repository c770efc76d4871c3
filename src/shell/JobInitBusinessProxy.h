#pragma once

#include "ui/TabBarController.h"

#include <memory>

class IMBaseViewController;
class IMTabBarController;

// Builds the desk (four tabs, each a navigation stack: message, invite, manager, mine), in a
// guest form where only the invite tab holds a screen, and is the tab bar's delegate: every
// tab tap is recorded, and the tab bar controller may refuse a switch.
class JobInitBusinessProxy : public ui::TabBarControllerDelegate,
                             public std::enable_shared_from_this<JobInitBusinessProxy> {
public:
    static constexpr const char* kNewResumeTid = "003";
    static constexpr const char* kNewResumeByTypeTid = "004";
    static constexpr const char* kNewSystemMsgTid = "201";

    std::shared_ptr<IMTabBarController> createDestTabController();
    // The guest's invite screen drops what it shows (nothing on a logged-in desk).
    void removeDesTabController();
    void loginSuccess() {}
    // The recruiting push handler joins the push manager for all of its types.
    void registerPushNotication();
    void registerBusinessSystemMsg();
    // The usage event of a tab's index (0 to 3); others record nothing.
    static void report(size_t index);

    bool shouldSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller) override;
    void didSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller) override;

    std::shared_ptr<IMBaseViewController> tmpJobInviteTalentVC;
};
