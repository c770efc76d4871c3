#pragma once

#include "shell/state/IMAppStorePage.h"
#include "settings/options/IMSettingOptionItem.h"

#include <memory>
#include <string>

// The option actions of the settings rows: each opens one screen or does one small thing with
// the row's screen. Pushing actions set the screen's hides-bottom-bar flag; those that clear it
// set it back right after the push.


#define IM_SETTING_ACTION(Name)                                                                      \
    class Name : public IMSettingOptionItemDelegate {                                                \
    public:                                                                                          \
        void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item, \
                                                   const std::shared_ptr<ui::ViewController>& controller) override; \
    }

IM_SETTING_ACTION(IMMessageSelectDelegate);
IM_SETTING_ACTION(IMNimbleSelectDelegate);
IM_SETTING_ACTION(IMiTunesCommentSelectDelegate);
IM_SETTING_ACTION(IMProblemSelectDelegate);
IM_SETTING_ACTION(IMFeedBackSelectDelegate);
IM_SETTING_ACTION(IMAboutSelectDelegate);
IM_SETTING_ACTION(IMUserPositionSelectDelegate);
IM_SETTING_ACTION(IMOperationSelectDelegate);
IM_SETTING_ACTION(IMInviteSelectDelegate);

#undef IM_SETTING_ACTION

// The update check: the store's version (never known here) against the app's own.
class IMCheckChangeSelectDelegate : public IMSettingOptionItemDelegate {
public:
    void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item,
                                               const std::shared_ptr<ui::ViewController>& controller) override;
    void isNeedUpdate(bool need);
};

class IMReChargeSelectDelegate : public IMSettingOptionItemDelegate {
public:
    void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item,
                                               const std::shared_ptr<ui::ViewController>& controller) override;
    void willDismiss(int index);
    void didDismiss(int index);
};

// Pushes the screen on the controller's navigation stack, animated, hiding the bottom bar; with
// `clears` the controller's flag goes back to no after the push. Nothing without a stack.
void imSettingPush(const std::shared_ptr<ui::ViewController>& controller, std::shared_ptr<ui::ViewController> screen,
                   bool clears);
