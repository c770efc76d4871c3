/*
 * Supplies the display texts of the chooser lists, whose order matters because the mortgage
 * computation works with positions and not with texts.
 */
#include "workbench/calculators/mortgage/IMMortagageDataModel.h"

#include "foundation/TextFormat.h"

std::optional<std::vector<std::string>> IMMortagageDataModel::getArrWithType(int kind) {
    switch (kind) {
    case 1: return getDataYear();
    case 2: return getDataRate();
    case 3: return getDataType();
    default: return std::nullopt;
    }
}

std::vector<std::string> IMMortagageDataModel::getDataYear() {
    std::vector<std::string> years{"0.5年 (6期)"};
    // The half-year entry takes index 0, so index i stands for i years, as
    // computeMortgageMonthWith expects.
    for (int i = 1; i <= 30; ++i) years.push_back(fd::format("%d年 (%d期)", i, 12 * i));
    return years;
}

std::vector<std::string> IMMortagageDataModel::getDataRate() {
    // The order matches the cases in businessRateWithIndexWithMonthes.
    return {"基准利率", "优惠利率(85折)", "优惠利率(9折)", "上浮利率(1.1倍)"};
}

std::vector<std::string> IMMortagageDataModel::getDataType() { return {"等额本息", "等额本金"}; }
