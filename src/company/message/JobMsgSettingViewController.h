#pragma once

#include "settings/message/IMMessageSelectViewController.h"

#include <string>

// The recruiting message settings: the message settings with "抢人才消息提醒" after the
// preferred-visitor row (section 2, row 1).
class JobMsgSettingViewController : public IMMessageSelectViewController {
public:
    static constexpr const char* kGrabDisableSoundKey = "Job_GrabDisableSoundFlag";

    std::string typeName() const override { return "JobMsgSettingViewController"; }

    void viewDidLoad() override;
    // Whether the grab-talent sound is switched off (no when nothing is stored).
    bool checkGrabDisableSoundFlag();
    void settingOnChanged(ui::Switch& sender);
};
