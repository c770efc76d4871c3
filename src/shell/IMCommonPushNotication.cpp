/*
 * Opens the screen that a tapped push asks for, then reports the push's event name. Both entry
 * points of the class, for a push taken in the background and for one that started the app, lead
 * to handle. It stores the decoded content in userInfo, routes by type, and reads "biz" from the
 * stored content last. Routing goes through the app delegate's tab bar or through
 * IMOperationManager.
 */
#include "shell/IMCommonPushNotication.h"

#include "net/report/JobReport.h"
#include "foundation/Log.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "messages/system/IMSystemMsgViewController.h"
#include "shell/IMAppDelegate.h"
#include "shell/IMOperationManager.h"
#include "shell/IMTabBarController.h"
#include "shell/JobPushNotication.h"
#include "storage/memory/IMMemMgr.h"

// The names match the branches of p_viewControllerWithType, so a new type needs both an entry here
// and a branch there.
IMCommonPushNotication::IMCommonPushNotication()
    : types{"default", "set", "activity", "msg", "tq", "sys", "footprint", "ad_gift", "ad_dialog", "ad_pagetitle",
            "ad_setting"} {}

bool IMCommonPushNotication::isSafeEventName(const std::string& name) {
    if (name.empty() || name.size() > 64)
        return false;
    // The unsigned char matters: std::isalnum is undefined for negative values, which the bytes of
    // UTF-8 text can give where char is signed.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '_')
            return false;
    return true;
}

void IMCommonPushNotication::handle(const fd::Value& payload, const std::string& type) {
    FD_LOG("COMMON PUSH:%s", type.c_str());
    // Content that is not JSON keeps the previous information.
    if (auto content = pushContentOf(payload))
        userInfo = *content;
    // A return inside the routing ends only the routing, so "biz" is still reported for an unknown
    // type or when there is no desk.
    p_viewControllerWithType(type);
    if (!userInfo)
        return;
    auto biz = userInfo->find("biz");
    if (biz == userInfo->end() || !biz->is_string())
        return;
    const std::string name = biz->get<std::string>();
    if (isSafeEventName(name))
        JobReport::jobPUReportWithDictionary(name, fd::Value());
}

void IMCommonPushNotication::p_viewControllerWithType(const std::string& type) {
    auto app = IMAppDelegate::imAppDelegate();
    auto tabs = app ? app->mainTabVC() : nullptr;
    auto& operations = IMOperationManager::shareInstance();
    if (type == "default") {
        FD_LOG("打开APP，无任何跳转");
    } else if (type == "set") {
        FD_LOG("打开APP，跳转到设置页");
        // The settings page is taken as the last tab, whatever the number of tabs; the empty check
        // keeps size() - 1 from wrapping round.
        if (tabs && !tabs->viewControllers().empty())
            tabs->setSelectedIndex(tabs->viewControllers().size() - 1);
    } else if (type == "activity") {
        FD_LOG("打开APP，跳转活动页");
        operations.goToOperationActivityVC(0);
    } else if (type == "msg" || type == "tq") {
        FD_LOG("打开APP，跳转消息列表");
        const int64_t industry = IMMemMgr::sharedInstance().userSelectedIndustryId;
        if (!tabs)
            return;
        // The message list sits under a different tab for each industry. An industry outside 0 to
        // 4 leaves the selected tab as it is.
        if (industry == 0 || industry == 3)
            tabs->setSelectedIndex(IMTabBarController::kInvite);
        else if (industry == 1)
            tabs->setSelectedIndex(IMTabBarController::kManager);
        else if (industry == 2 || industry == 4)
            tabs->setSelectedIndex(IMTabBarController::kMessage);
    } else if (type == "sys") {
        if (app)
            app->pushNewViewController(ui::make<IMSystemMsgViewController>());
    } else if (type == "footprint") {
        if (app)
            app->pushNewViewController(ui::make<IMRemindMsgViewController>());
    } else if (type == "ad_gift") {
        operations.goToOperationActivityVC(IMOperationManager::kTopLeft);
    } else if (type == "ad_dialog") {
        operations.goToOperationActivityVC(IMOperationManager::kPopWin);
    } else if (type == "ad_pagetitle") {
        operations.goToOperationActivityVC(IMOperationManager::kBanner);
    } else if (type == "ad_setting") {
        operations.goToOperationActivityVC(IMOperationManager::kSetLottery);
    } else {
        FD_LOG("IMCommonPushNotication错误类型");
    }
}
