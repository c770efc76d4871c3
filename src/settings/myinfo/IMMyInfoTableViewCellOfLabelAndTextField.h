#pragma once

#include "ui/Label.h"
#include "ui/TableViewCell.h"
#include "ui/TextField.h"

#include <memory>

// A text row of my information: the title at the left, the value edited in place at the right.
class IMMyInfoTableViewCellOfLabelAndTextField : public ui::TableViewCell {
public:
    IMMyInfoTableViewCellOfLabelAndTextField(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMMyInfoTableViewCellOfLabelAndTextField"; }

    void layoutSubviews() override;

    std::shared_ptr<ui::Label> labelOfCell;
    std::shared_ptr<ui::TextField> textFieldOfCell;
    double heightOfCell = 0;
};
