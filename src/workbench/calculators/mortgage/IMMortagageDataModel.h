#pragma once

#include <optional>
#include <string>
#include <vector>

// The mortgage calculator's chooser lists; each call builds a new list.
class IMMortagageDataModel {
public:
    // 1 terms, 2 rate choices, 3 repayment methods; nothing for any other kind.
    static std::optional<std::vector<std::string>> getArrWithType(int kind);
    // "0.5年 (6期)", then "1年 (12期)" .. "30年 (360期)"; the index is the term row's detailType.
    static std::vector<std::string> getDataYear();
    static std::vector<std::string> getDataRate();
    static std::vector<std::string> getDataType();
};
