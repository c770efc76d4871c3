/*
 * Carries out what a tap on a settings row does. The actions that open a screen create it afresh
 * for each tap and hand it to imSettingPush, which handles the bottom bar and the navigation
 * stack. The others open a store address, show an alert, compare versions or write log records,
 * and have no use for the row's controller. No action here reads the option item.
 */
#include "settings/actions/IMSettingSelectDelegates.h"

#include "settings/about/IMAboutViewController.h"
#include "settings/about/IMCommonProblemViewController.h"
#include "settings/feedback/IMFeedBackViewController.h"
#include "settings/industry/IMUserPositionViewController.h"
#include "settings/message/IMMessageSelectViewController.h"
#include "settings/seams/IMSettingHooks.h"

#include "net/report/IMReport.h"
#include "chat/quickreply/IMFastReplyListViewController.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/UrlOpener.h"
#include "shell/state/IMVersionManager.h"
#include "ui/NavigationController.h"
#include "widgets/IMUIUtility.h"
#include "settings/SettingsBasics.h"

#include <cstdio>
#include <mutex>

void imSettingPush(const std::shared_ptr<ui::ViewController>& controller, std::shared_ptr<ui::ViewController> screen,
                   bool clears) {
    // A missing screen is dropped here too, so callers may pass on the result of a factory
    // unchecked.
    if (!controller || !screen) return;
    // Set on the controller being covered, not on the pushed screen, and before the push so that
    // it is in force while the push runs.
    controller->hidesBottomBarWhenPushed = true;
    if (auto* stack = controller->navigationController()) stack->pushViewController(std::move(screen), true);
    // With `clears` false the flag stays true after the push.
    if (clears) controller->hidesBottomBarWhenPushed = false;
}

void IMMessageSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                    const std::shared_ptr<ui::ViewController>& controller) {
    imSettingPush(controller, std::make_shared<IMMessageSelectViewController>(), false);
}

void IMNimbleSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                   const std::shared_ptr<ui::ViewController>& controller) {
    imSettingPush(controller, std::make_shared<IMFastReplyListViewController>(), false);
}

void IMiTunesCommentSelectDelegate::settingOptionItemSelectWithController(
    const std::shared_ptr<IMSettingOptionItem>&, const std::shared_ptr<ui::ViewController>&) {
    fd::UrlOpener::shared().openURL(IMAppStorePage::appPageURL());
}

void IMProblemSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                    const std::shared_ptr<ui::ViewController>& controller) {
    // The click is logged before the push, so it is recorded even if no stack is there to show the
    // page.
    IMReport::shareIntance().logWithDictionary("tjob_w_changjwtrk_click", fd::Value());
    imSettingPush(controller, std::make_shared<IMCommonProblemViewController>(), false);
}

void IMFeedBackSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                     const std::shared_ptr<ui::ViewController>& controller) {
    imSettingPush(controller, std::make_shared<IMFeedBackViewController>(), false);
}

void IMAboutSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                  const std::shared_ptr<ui::ViewController>& controller) {
    imSettingPush(controller, std::make_shared<IMAboutViewController>(), false);
}

void IMUserPositionSelectDelegate::settingOptionItemSelectWithController(
    const std::shared_ptr<IMSettingOptionItem>&, const std::shared_ptr<ui::ViewController>& controller) {
    // Unlike most pushes above, this one asks for the flag to be put back.
    imSettingPush(controller, std::make_shared<IMUserPositionViewController>(), true);
}

void IMOperationSelectDelegate::settingOptionItemSelectWithController(
    const std::shared_ptr<IMSettingOptionItem>&, const std::shared_ptr<ui::ViewController>& controller) {
    auto& hooks = IMSettingHooks::shared();
    // The page comes from a hook; while none is installed the row does nothing, and operation(4)
    // isn't asked for either.
    if (!hooks.operationPage) return;
    imSettingPush(controller, hooks.operationPage(hooks.operation(4)), true);
}

void IMInviteSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                   const std::shared_ptr<ui::ViewController>&) {
    IMUIUtility::showOkAlertViewTitleMesageCallback("确定", "好友邀请", "好友邀请", nullptr);
}

// An update is needed only if the store's version is known and the app's own compares lower. An
// unknown store version therefore ends in the "no need" hint, the same as an equal one.
void IMCheckChangeSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                        const std::shared_ptr<ui::ViewController>&) {
    auto& versions = IMVersionManager::shareInstance();
    auto store = versions.appStoreVersion();
    isNeedUpdate(store && versions.nativeVersion() < *store);
}

void IMCheckChangeSelectDelegate::isNeedUpdate(bool need) {
    // Both outcomes take down a loading indicator first, so that it doesn't stay up with the hint
    // or the alert.
    IMUIUtility::hideLoading();
    if (!need) {
        IMUIUtility::showSucceedHintCompletionBlock(settings::localized("no_need_update"), nullptr);
        return;
    }
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        settings::localized("need_update_yes"), settings::localized("need_update_no"),
        settings::localized("need_update_title"), settings::localized("need_update_msgs"),
        [](int index, const std::optional<std::string>&) {
            // Only button index 1 opens the update page; the answer's text is ignored.
            if (index == 1) fd::UrlOpener::shared().openURL(IMAppStorePage::updatePageURL());
        });
}

void IMReChargeSelectDelegate::settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                                                     const std::shared_ptr<ui::ViewController>&) {
    auto& reporter = IMReport::shareIntance();
    // Writes thirty records with empty values, KEY0 to KEY29, into the usage log; no payment is
    // started here.
    for (int i = 0; i < 30; ++i) reporter.logWithDictionary("KEY" + std::to_string(i), fd::Value());
    FD_LOG("remprot logs");
}

void IMReChargeSelectDelegate::willDismiss(int index) { FD_LOG("%d", index); }
void IMReChargeSelectDelegate::didDismiss(int index) { FD_LOG("%d", index); }
