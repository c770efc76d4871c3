#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
class View;
enum class TextAlignment;
}  // namespace ui
class IMSettingOptionItem;

// A row of the company profile editor (and of the common item lists): an optional icon, the
// option's name, its value or a grey prompt, a red dot on the welfare, introduction and
// detail-address rows while they are empty, a new-item mark, and the red frame the editor shows
// around a rejected row. The disclosure indicator is its accessory.
class JobCompanySettingTableViewCell : public IMTableViewCell {
public:
    explicit JobCompanySettingTableViewCell(const std::string& reuseIdentifier);
    std::string typeName() const override { return "JobCompanySettingTableViewCell"; }

    // Shows the item; writes its `isEmpty`.
    void initSettingCellData(const std::shared_ptr<IMSettingOptionItem>& item);
    void showFoucsView(bool show);
    void setTextAlignment(ui::TextAlignment alignment);

    std::shared_ptr<ui::View> foucsView;
    std::shared_ptr<ui::Label> settingLabel;
    std::shared_ptr<ui::ImageView> settingImageView;
    std::shared_ptr<ui::Label> remarksLabel;
    std::shared_ptr<ui::View> redPointView;  // made on first use
    std::shared_ptr<ui::Label> promptLable;
    std::shared_ptr<ui::View> pointview;  // the new-item mark, made on first use

    void layoutSubviews() override;

private:
    void initCell();
    std::shared_ptr<IMSettingOptionItem> item_;
};
