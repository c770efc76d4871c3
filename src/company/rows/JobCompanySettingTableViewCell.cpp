/*
 * Fills and lays out one settings row from an option item. The constructor builds the subviews a
 * row normally needs, initSettingCellData copies the item's texts and image into them and asks for
 * a layout, and layoutSubviews later measures those texts to place them. The methods share item_,
 * so an item has to be set before a layout places these subviews. The two round marks are made
 * when first needed and then kept, because a reused cell may have to show them again.
 */
#include "company/rows/JobCompanySettingTableViewCell.h"

#include "company/FilledText.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "settings/options/IMSettingOptionItem.h"
#include "settings/options/rows/IMSettingTableViewCell.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {
constexpr double kSettingLeft = 15, kIconSide = 16, kSettingGap = 15, kAccessoryRoom = 39, kPointSide = 8,
                 kDefaultRowHeight = 43;

std::shared_ptr<ui::View> roundPoint() {
    auto point = ui::make<ui::View>(ui::Rect(0, 0, kPointSide, kPointSide));
    point->layer().setCornerRadius(kPointSide / 2);
    point->setClipsToBounds(true);
    point->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
    return point;
}
}  // namespace

JobCompanySettingTableViewCell::JobCompanySettingTableViewCell(const std::string& reuseIdentifier)
    : IMTableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
    initCell();
    accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
}

void JobCompanySettingTableViewCell::initCell() {
    foucsView = IMSettingTableViewCell::makeFoucsView();
    settingLabel = ui::make<ui::Label>();
    settingLabel->setFont(FontAdditions::imNormalFont());
    settingLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    settingImageView = ui::make<ui::ImageView>();
    settingImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    remarksLabel = ui::make<ui::Label>();
    remarksLabel->setFont(FontAdditions::im32pxFont());
    remarksLabel->setTextColor(ColorAdditions::imDarkGrayColor());
    promptLable = ui::make<ui::Label>();
    promptLable->setFont(ui::Font::systemFont(15));
    promptLable->setTextColor(ColorAdditions::colorWithStringColorAlpha("#c8c8c8", 1));
    contentView().addSubview(foucsView);
    contentView().addSubview(settingImageView);
    contentView().addSubview(settingLabel);
    contentView().addSubview(remarksLabel);
    contentView().addSubview(promptLable);
}

void JobCompanySettingTableViewCell::initSettingCellData(const std::shared_ptr<IMSettingOptionItem>& item) {
    item_ = item;
    // A null item leaves the previous texts in place, and layoutSubviews then does nothing beyond
    // the base layout.
    if (!item) return;
    const std::string name = item->optionName.value_or("");
    setAccessibilityLabel(name);
    // Only these three count towards the completeness, so only they carry the red dot.
    bool counted = true;
    if (name == "公司福利")
        item->isEmpty = item->selectedList.empty();
    else if (name == "公司简介" || name == "详细地址")
        item->isEmpty = !filled(item->remarks);
    else
        item->isEmpty = true, counted = false;
    const bool dot = counted && item->isEmpty;
    if (dot && !redPointView) {
        redPointView = roundPoint();
        // 17.5 centres the dot in a row of the default height: (43 - 8) / 2.
        redPointView->setFrame(ui::Rect(ui::Screen::main().bounds().width() - 40, 17.5, kPointSide, kPointSide));
        contentView().addSubview(redPointView);
    }
    // A reused cell may still hold the dot of an earlier item, so the flag is set both ways.
    if (redPointView) redPointView->setHidden(!dot);

    promptLable->setHidden(!item->isEmpty);
    settingLabel->setText(name);
    // Prompt and value share one place in the row, so the prompt is cleared once remarks are
    // filled, even for a welfare row whose selectedList is empty.
    promptLable->setText(item->isEmpty && !filled(item->remarks) ? item->promptFiled.value_or("") : "");
    remarksLabel->setText(filled(item->remarks) ? *item->remarks : "");
    settingImageView->setImage(filled(item->imageUrl) ? ui::Image::named(*item->imageUrl) : nullptr);

    if (item->isNew && !IMSettingTableViewCell::seenMarkStored(*item)) {
        if (!pointview) pointview = roundPoint();
        if (pointview->superview() != &contentView()) contentView().addSubview(pointview);
    } else if (pointview) {
        // The mark is detached rather than hidden; layoutSubviews looks at its superview to tell
        // whether it needs a frame.
        pointview->removeFromSuperview();
    }
    setNeedsLayout();
}

void JobCompanySettingTableViewCell::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    if (!item_) return;
    const double rowHeight = bounds().height() > 0 ? bounds().height() : kDefaultRowHeight;
    const double cellWidth = bounds().width() > 0 ? bounds().width() : ui::Screen::main().bounds().width();
    double textLeft = kSettingLeft;
    if (filled(item_->imageUrl)) {
        settingImageView->setFrame(ui::Rect(kSettingLeft, (rowHeight - kIconSide) / 2, kIconSide, kIconSide));
        textLeft = kSettingLeft + kIconSide + kSettingGap;
    } else {
        settingImageView->setFrame(ui::Rect(0, 0, 0, 0));
    }
    const ui::Size nameSize = StringSizeAdditions::imSizeWithFont(settingLabel->text(), settingLabel->font());
    settingLabel->setFrame(ui::Rect(textLeft, (rowHeight - nameSize.height) / 2, nameSize.width, nameSize.height));
    const double x = textLeft + nameSize.width + kSettingGap;
    // With an icon and a name 60 wide in a cell 320 wide, x is 46 + 60 + 15 = 121 and the width is
    // 320 - 121 - 39 = 160. A long name could make it negative, hence the floor of 0.
    const double width = std::max(0.0, cellWidth - x - kAccessoryRoom);
    for (auto* label : {promptLable.get(), remarksLabel.get()}) {
        // An empty label is measured with a sample character, so its height does not depend on how
        // an empty string is measured.
        const double h = StringSizeAdditions::imSizeWithFont(label->text().empty() ? "测" : label->text(),
                                                              label->font()).height;
        label->setFrame(ui::Rect(x, (rowHeight - h) / 2, width, h));
    }
    if (pointview && pointview->superview())
        pointview->setFrame(ui::Rect(textLeft + nameSize.width + 10, (rowHeight - kPointSide) / 2, kPointSide,
                                     kPointSide));
}

void JobCompanySettingTableViewCell::showFoucsView(bool show) { foucsView->setHidden(!show); }

void JobCompanySettingTableViewCell::setTextAlignment(ui::TextAlignment alignment) {
    remarksLabel->setTextAlignment(alignment);
}
