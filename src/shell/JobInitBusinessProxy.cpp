/*
 * Assembles the desk's tab bar controller and reports the taps on its tabs. One table of titles,
 * images and events drives both, so a table row and a tab are matched by index alone. The build
 * clears the message hub, makes a root screen for each tab, wraps it in a navigation stack, and
 * starts the hub's data last. For a guest, the invite screen is also kept in tmpJobInviteTalentVC
 * until removeDesTabController clears it. A refused tap is reported by shouldSelectViewController,
 * an accepted one is left to didSelectViewController.
 */
#include "shell/JobInitBusinessProxy.h"

#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "shell/state/IMPushManager.h"
#include "messages/system/IMBusinessSystemMsgManager.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"
#include "company/mine/JobSettingViewController.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "positions/manager/JobManagerTabEntry.h"
#include "shell/IMTabBarController.h"
#include "shell/JobPushNotication.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Image.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/navigation/IMNavigationController.h"

#include <algorithm>

namespace {

struct TabSpec {
    const char* titleKey;
    const char* image;
    const char* selectedImage;
    const char* event;
};

// Row order is tab order: row 1 gives the invite title, its images and tjob_fjqzz_click. A row
// moved without the matching IMTabBarController constant would put a screen under another tab's
// title.
constexpr TabSpec kTabs[] = {
    {"msg_title", "message_normal", "message_selected", "tjob_xxl_xxtab_click"},
    {"invite_title", "invite_normal", "invite_selected", "tjob_fjqzz_click"},
    {"mgr_title", "manager_normal", "manager_selected", "tjob_gl_guanl_click"},
    {"set_title", "mine_normal", "mine_selected", "tjob_w_wtab_click"},
};

std::string tabTitle(size_t index) {
    return fd::Bundle::main().localizedString(kTabs[index].titleKey, "");
}

// A tab whose screens are not built yet shows the base screen with the tab's title.
std::shared_ptr<IMBaseViewController> titledScreen(size_t index) {
    // The settings screen returns before the shared setTitle below, so the table's title reaches
    // its tab item but is not set on the screen here.
    std::shared_ptr<IMBaseViewController> screen;
    if (index == IMTabBarController::kInvite) screen = std::make_shared<JobInviteTalentViewController>();
    else if (index == IMTabBarController::kMine) return std::make_shared<JobSettingViewController>();
    else screen = std::make_shared<IMBaseViewController>();
    screen->setTitle(tabTitle(index));
    return screen;
}

// The manager tab's root: position management's screen where it is installed (made here, so its
// first check runs at desk entry), else the tab's titled base screen.
std::shared_ptr<ui::ViewController> managerScreen() {
    auto screen = JobManagerTabEntry::make();
    if (!screen) return titledScreen(IMTabBarController::kManager);
    screen->setTitle(tabTitle(IMTabBarController::kManager));
    return screen;
}

}  // namespace

std::shared_ptr<IMTabBarController> JobInitBusinessProxy::createDestTabController() {
    const bool guest = IMMemMgr::sharedInstance().bFreeLogin;
    auto& hub = JobMsgManager::shareMsgManager();
    // Clearing runs for guests too, while initData at the end runs only for a logged-in user.
    hub.managerClear();
    std::vector<std::shared_ptr<ui::ViewController>> stacks;
    for (size_t i = 0; i < std::size(kTabs); ++i) {
        std::shared_ptr<ui::ViewController> root;
        if (!guest) {
            if (i == IMTabBarController::kMessage) root = hub.viewController();
            else if (i == IMTabBarController::kManager) root = managerScreen();
            else root = titledScreen(i);
        } else if (i == IMTabBarController::kInvite) {
            // Kept in the member as well as in the stack, so removeDesTabController can still
            // reach it later.
            tmpJobInviteTalentVC = titledScreen(i);
            root = tmpJobInviteTalentVC;
        } else {
            // A blank root keeps all four tabs in place for a guest, so indices, titles and events
            // stay those of the logged-in desk.
            root = std::make_shared<ui::ViewController>();
        }
        std::shared_ptr<IMNavigationController> stack =
            i == IMTabBarController::kManager ? std::make_shared<IMTransparentNavigationController>(root)
                                              : std::make_shared<IMNavigationController>(root);
        // Bound by reference, so the assignments below change the stack's own item; the blank
        // value first drops anything set on it earlier.
        auto& item = stack->tabBarItem();
        item = ui::TabBarItem{};
        item.title = tabTitle(i);
        item.image = ui::Image::named(kTabs[i].image);
        item.selectedImage = ui::Image::named(kTabs[i].selectedImage);
        stacks.push_back(stack);
    }
    auto tabs = std::make_shared<IMTabBarController>();
    tabs->setViewControllers(stacks);
    tabs->setSelectedIndex(guest ? IMTabBarController::kInvite : IMTabBarController::kMessage);
    // The proxy must already be owned by a shared_ptr, or shared_from_this throws. Since the
    // delegate is set after the first selection, choosing the start tab reports nothing through
    // this proxy.
    tabs->delegate = shared_from_this();
    if (!guest) hub.initData();
    return tabs;
}

void JobInitBusinessProxy::removeDesTabController() {
    if (!tmpJobInviteTalentVC)
        return;
    // The member has the base screen's type, so the cast is needed to reach clearDataAndView. The
    // reset gives up only this reference; a stack that still holds the screen keeps it alive.
    if (auto* invite = dynamic_cast<JobInviteTalentViewController*>(tmpJobInviteTalentVC.get())) invite->clearDataAndView();
    tmpJobInviteTalentVC.reset();
}

void JobInitBusinessProxy::registerPushNotication() {
    auto handler = std::make_shared<JobPushNotication>();
    // The handler's own list is what gets registered, so a new push type is added there and not
    // here.
    IMPushManager::shareInstance().registerPushDelegateByTypes(handler, handler->types);
}

void JobInitBusinessProxy::registerBusinessSystemMsg() {
    IMBusinessSystemMsgManager::registerBizSysMsgByTid(kNewResumeTid, "notification_new_resume");
    IMBusinessSystemMsgManager::registerBizSysMsgByTid(kNewResumeByTypeTid, "notification_new_resume_bytype");
    IMBusinessSystemMsgManager::registerBizSysMsgByTid(kNewSystemMsgTid, "notification_new_system_msg");
}

void JobInitBusinessProxy::report(size_t index) {
    // The check also covers a controller that was not found: the search below then gives the
    // number of tabs, 4, and nothing is recorded.
    if (index < std::size(kTabs))
        JobReport::jobPUReportWithDictionary(kTabs[index].event, fd::Value());
}

bool JobInitBusinessProxy::shouldSelectViewController(ui::TabBarController& tabs, ui::ViewController& controller) {
    auto* desk = dynamic_cast<IMTabBarController*>(&tabs);
    // A true answer is left unreported here, because didSelectViewController reports the tab once
    // it is selected; reporting in both would count the tap twice.
    if (!desk || desk->transitionViewController(controller))
        return true;
    const auto& all = tabs.viewControllers();
    auto it = std::find_if(all.begin(), all.end(), [&](const auto& vc) { return vc.get() == &controller; });
    report(size_t(it - all.begin()));
    return false;
}

void JobInitBusinessProxy::didSelectViewController(ui::TabBarController& tabs, ui::ViewController&) {
    report(tabs.selectedIndex());
}
