#pragma once

#include "settings/options/IMSettingOptionItem.h"

// The funds row's action: pushes the funds page over the row's screen, the bottom bar hidden
// for the push only. The option item is not read.
class IMCapitalSelectDelegate : public IMSettingOptionItemDelegate {
public:
    void settingOptionItemSelectWithController(const std::shared_ptr<IMSettingOptionItem>& item,
                                               const std::shared_ptr<ui::ViewController>& controller) override;
};
