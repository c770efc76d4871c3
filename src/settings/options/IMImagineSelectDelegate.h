#pragma once

#include "settings/options/IMSettingOptionItem.h"

// An option handler that does nothing when its row is chosen.
class IMImagineSelectDelegate : public IMSettingOptionItemDelegate {
public:
    void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>&,
                                               const std::shared_ptr<ui::ViewController>&) override {}
};
