#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>

namespace ui {
class ImageView;
class Label;
}  // namespace ui
class IMMineSettingOptionItem;

// The mine tab's row: icon, title, and at the right end a detail text before a small icon.
class IMMineSettingOptionView : public IMTableViewCell {
public:
    explicit IMMineSettingOptionView(ui::TableViewCellStyle style = ui::TableViewCellStyle::Value1,
                                     const std::string& reuseIdentifier = "");
    std::string typeName() const override { return "IMMineSettingOptionView"; }

    virtual void setOptionItem(const std::shared_ptr<IMMineSettingOptionItem>& item);
    std::shared_ptr<IMMineSettingOptionItem> optionItem() const { return optionItem_; }
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> iconView, detailIconView;
    std::shared_ptr<ui::Label> titleLabel, detailLabel;

protected:
    std::shared_ptr<IMMineSettingOptionItem> optionItem_;
};

// The account row: the user's picture, the account line and the company line.
class IMMineInfoTableViewCell : public ui::TableViewCell {
public:
    explicit IMMineInfoTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                     const std::string& reuseIdentifier = "");
    std::string typeName() const override { return "IMMineInfoTableViewCell"; }

    void setOptionItem(const std::shared_ptr<IMMineSettingOptionItem>& item);
    std::shared_ptr<IMMineSettingOptionItem> optionItem() const { return optionItem_; }
    void layoutSubviews() override;

    std::shared_ptr<ui::ImageView> iconView;
    std::shared_ptr<ui::Label> titleLab, detailLab;

private:
    std::shared_ptr<IMMineSettingOptionItem> optionItem_;
};
