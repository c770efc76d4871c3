#pragma once

#include "ui/TableViewCell.h"

#include <memory>

// A form row of the follow-up screen: title, value and an arrow.
class IMAddFollowRecordCell : public ui::TableViewCell {
public:
    static constexpr int kTitleTag = 647;
    static constexpr int kValueTag = 648;
    IMAddFollowRecordCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMAddFollowRecordCell"; }
    void layoutSubviews() override;

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Label> valueLabel;
    std::shared_ptr<ui::ImageView> arrowView;
};
