#pragma once

#include "widgets/buttons/IMButtons.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
class View;
}  // namespace ui
class IMSettingOptionItem;

// The standard settings row: icon, title, value text on the right, the new-item red point and
// the disclosure indicator.
class IMSettingTableViewCell : public IMTableViewCell {
public:
    explicit IMSettingTableViewCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                                    const std::string& reuseIdentifier = "");
    std::string typeName() const override { return "IMSettingTableViewCell"; }

    // Lays the row out for the item; a new item's red point shows until its seen-mark is stored.
    void initSettingCellData(const std::shared_ptr<IMSettingOptionItem>& item);
    void setTextAlignment(int alignment);
    void showFoucsView(bool show);
    // The red frame around a rejected row's value, hidden; the company editor's rows use it too.
    static std::shared_ptr<ui::View> makeFoucsView();
    // Whether this user's store holds the item's seen-mark (false when there is no store).
    static bool seenMarkStored(const IMSettingOptionItem& item);

    std::shared_ptr<ui::View> foucsView;
    std::shared_ptr<ui::Label> settingLabel;
    std::shared_ptr<ui::ImageView> settingImageView;
    std::shared_ptr<ui::Label> remarksLabel;
    int textAlignment = 2;  // right-aligned until changed
    // Made on first need.
    std::shared_ptr<ui::View> pointview;

    static constexpr double kDefaultRowHeight = 44;

private:
    void initCell();
};
