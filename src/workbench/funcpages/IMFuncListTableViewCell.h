/*
 * Declares a table row whose picture is chosen by name and applied during layout, under a mask
 * that follows the highlight.
 */
#pragma once

#include "ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
}

// A feature's large picture row, darkened while highlighted.
class IMFuncListTableViewCell : public ui::TableViewCell {
public:
    IMFuncListTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);
    std::string typeName() const override { return "IMFuncListTableViewCell"; }
    void layoutSubviews() override;
    void setHighlighted(bool highlighted, bool animated = false) override;

    // Follow a change with setNeedsLayout, since the assignment alone loads nothing.
    std::string imageName;
    std::shared_ptr<ui::ImageView> imgView;
    std::shared_ptr<ui::View> maskView;
};
