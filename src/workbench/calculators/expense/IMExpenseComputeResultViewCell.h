#pragma once

#include "ui/TableViewCell.h"

#include <memory>
#include <string>

// A result row: the title right-aligned on a common edge, the amount in orange, the unit.
class IMExpenseComputeResultViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "cell";
    IMExpenseComputeResultViewCell();
    std::string typeName() const override { return "IMExpenseComputeResultViewCell"; }
    // Where the titles end: 20 points plus the width of "计算大小：".
    static double titleEdge();

    void setTitleText(const std::string& text) { titleLabel->setText(text); }
    void setContentText(const std::string& text) { contentLabel->setText(text); }
    void setUnitText(const std::string& text) { unitLabel->setText(text); }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> contentLabel;
    std::shared_ptr<ui::Label> unitLabel;
    std::shared_ptr<ui::View> lineView;
};
