/*
 * Creates a new funds page for each tap and leaves the null checks and the flag's reset to
 * imSettingPush.
 */
#include "settings/capital/IMCapitalSelectDelegate.h"

#include "settings/actions/IMSettingSelectDelegates.h"
#include "settings/capital/IMCapitalViewController.h"

void IMCapitalSelectDelegate::settingOptionItemSelectWithController(
    const std::shared_ptr<IMSettingOptionItem>&, const std::shared_ptr<ui::ViewController>& controller) {
    imSettingPush(controller, std::make_shared<IMCapitalViewController>(), true);
}
