#pragma once

#include <string>

// One input row of the tax and fee calculator.
struct IMExpenseComputeViewCellItemData {
    std::string titleText;
    std::string contentHintText;
    std::string unitText;
    std::string cellTag;
};
