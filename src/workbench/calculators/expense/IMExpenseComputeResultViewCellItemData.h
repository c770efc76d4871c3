#pragma once

#include <string>

// One result row of the tax and fee calculator: title, formatted amount, unit.
struct IMExpenseComputeResultViewCellItemData {
    std::string titleText;
    std::string contentText;
    std::string unitText;
};
