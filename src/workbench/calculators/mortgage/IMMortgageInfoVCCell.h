#pragma once

#include "ui/TableViewCell.h"

#include <memory>

// A chooser row: the item, and a check mark on the current choice.
class IMMortgageInfoVCCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "IDENTIFIER";
    static constexpr double kMarkSide = 20;
    IMMortgageInfoVCCell();
    std::string typeName() const override { return "IMMortgageInfoVCCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> markImgView;
};
