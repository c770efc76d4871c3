#pragma once

#include "ui/TableViewCell.h"

#include <memory>
#include <string>

class IMMortgageResultModel;

// A result row: a title, its value in orange and the unit at the right edge; or, for equal
// principal, the monthly payments of months 1, 2, n - 1 and n.
class IMMortgageComputeResultVCCell : public ui::TableViewCell {
public:
    static constexpr double kLineHeight = 25;
    static constexpr double kTitleHeight = 40;
    explicit IMMortgageComputeResultVCCell(double width);
    std::string typeName() const override { return "IMMortgageComputeResultVCCell"; }

    static std::shared_ptr<IMMortgageComputeResultVCCell> initWithTitleAndDetailAndUnit(const std::string& title,
                                                                                      const std::string& detail,
                                                                                      const std::string& unit,
                                                                                      double width);
    // Leaves the row empty unless the record holds four monthly payments.
    static std::shared_ptr<IMMortgageComputeResultVCCell> initCellViewWithModelAndTitle(
        const IMMortgageResultModel& model, const std::string& title, double width);
    // One month's line: the payment in orange, "第<n>月" right after it, "元" at the right.
    std::shared_ptr<ui::View> returnRowViewWithMoneyAndMonthNum(double money, int month) const;

private:
    double width_;
};
