#pragma once

#include "ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}  // namespace ui

// A workbench row: a 45-point icon and its title.
class IMDeskNormalCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "IMDeskNormalCell";
    IMDeskNormalCell();
    std::string typeName() const override { return "IMDeskNormalCell"; }
    void setUpIconImageNameContentString(const std::string& imageName, const std::string& text);

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> titleLabel;
};
