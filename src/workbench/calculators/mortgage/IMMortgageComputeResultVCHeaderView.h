#pragma once

#include "ui/View.h"

#include <string>
#include <vector>

// The result's inputs in two columns of 30-point bands.
class IMMortgageComputeResultVCHeaderView : public ui::View {
public:
    static constexpr double kBandHeight = 30;
    explicit IMMortgageComputeResultVCHeaderView(double width) : ui::View(ui::Rect(0, 0, width, 0)) {}
    std::string typeName() const override { return "IMMortgageComputeResultVCHeaderView"; }
    // Line i goes to column i mod 2 and band i div 2.
    void initHeaderViewWithArr(const std::vector<std::string>& lines);
};
