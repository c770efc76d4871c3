#pragma once

#include <cstdint>
#include <memory>
#include <string>

// One input row of the mortgage calculator.
class IMMortgageComputeModel {
public:
    // Row kinds (`type`).
    static constexpr int kAmountRow = 1;
    static constexpr int kChoiceRow = 2;
    // What a row holds (`cellDataType`); for a choice row also the kind of its chooser list.
    static constexpr int kAmount = 0;
    static constexpr int kTerm = 1;
    static constexpr int kRateChoice = 2;
    static constexpr int kRepayment = 3;

    IMMortgageComputeModel(int type, std::string title, std::string detail, int64_t tag, int cellDataType)
        : type(type), title(std::move(title)), detail(std::move(detail)), tag(tag), cellDataType(cellDataType) {}
    static std::shared_ptr<IMMortgageComputeModel> initWithTypeAndTitleAndDetailAndTagAndCellDataType(
        int type, std::string title, std::string detail, int64_t tag, int cellDataType) {
        return std::make_shared<IMMortgageComputeModel>(type, std::move(title), std::move(detail), tag, cellDataType);
    }

    int type = kAmountRow;
    std::string title;
    // The typed text of an amount row; the chosen item's text of a choice row.
    std::string detail;
    int64_t tag = 0;
    int cellDataType = kAmount;
    // Index of the chosen item in the chooser list.
    int detailType = 0;
};
