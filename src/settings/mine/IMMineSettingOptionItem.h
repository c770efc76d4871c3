#pragma once

#include <any>
#include <cstdint>
#include <optional>
#include <string>

// One row of the mine tab. optionType: 0 industry switch, 1 funds, 2 settings, 5 account,
// 6 operation entry; the others have no action of their own.
class IMMineSettingOptionItem {
public:
    std::optional<std::string> iconName, title, detailText, detailIconName, viewIdentifier;
    double optionViewHeight = 0;
    std::any userInfo;
    uint64_t optionType = 0;
};
