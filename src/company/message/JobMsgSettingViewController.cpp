/*
 * Adds one switch row to the inherited settings and stores its state inverted, as a "disabled"
 * flag: on writes "0", off writes "1".
 */
#include "company/message/JobMsgSettingViewController.h"

#include "base/ValueReading.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Switch.h"

void JobMsgSettingViewController::viewDidLoad() {
    IMMessageSelectViewController::viewDidLoad();
    // The row number comes first, then the section. With nothing stored the flag reads false, so
    // the negation makes the switch start on.
    insertItemByIndex(1, 2,
                      IMMessageSettingItem::make("抢人才消息提醒", "", !checkGrabDisableSoundFlag(),
                                                 handler(&JobMsgSettingViewController::settingOnChanged)));
}

bool JobMsgSettingViewController::checkGrabDisableSoundFlag() {
    const auto stored = IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(std::string(kGrabDisableSoundKey));
    return stored && ValueReading::textBoolValue(*stored);
}

void JobMsgSettingViewController::settingOnChanged(ui::Switch& sender) {
    IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(std::string(sender.isOn() ? "0" : "1"),
                                                                           std::string(kGrabDisableSoundKey));
}
