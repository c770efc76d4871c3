#pragma once

#include "ui/Color.h"

#include <optional>
#include <string>

// The two colours of a letter avatar, chosen from the short name it shows: the same name
// always gets the same pair, names spread over twelve pairs, and users not online get grey.
class IMUserHeaderModel {
public:
    // The pair for the short name (nullopt stands for a missing name).
    static IMUserHeaderModel initWithUserName(const std::optional<std::string>& shortName);
    static IMUserHeaderModel initWithOutLine();

    // 0 to 12; 0 and any unknown type take type 1's pair.
    static int charPartitionWith(const std::optional<std::string>& name);
    // Band 0 to 4 of one UTF-16 code unit.
    static int charPartitionToSixWith(char16_t c);
    // True when a code unit lies in U+4E01..U+9FFE.
    static bool IsChinese(const std::string& text);
    static ui::Color getBgColorWith(int type);
    static ui::Color getLBLColorWith(int type);

    ui::Color bgColor;
    ui::Color lblColor;
};
