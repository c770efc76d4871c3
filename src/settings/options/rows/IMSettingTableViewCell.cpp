/*
 * Builds a settings row's views once, then lays them out by hand for each item it is given.
 * Positions run from left to right: the icon's width sets the title's start, and the title's
 * measured width sets where the value text and the red point begin. Whether the point shows
 * depends on the item's isNew flag and on a mark in the user's key-value store, and the layout
 * step may clear that flag on the shared item.
 */
#include "settings/options/rows/IMSettingTableViewCell.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "settings/options/IMSettingOptionItem.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"

namespace {
constexpr double kIconLeft = 15, kIconSide = 17, kTitleGap = 25, kValueGap = 10, kValueRight = 32, kPointSide = 8;

// Absent and empty texts count alike, for icon names, remarks and stored marks.
bool filled(const std::optional<std::string>& text) { return text && !text->empty(); }
}  // namespace

IMSettingTableViewCell::IMSettingTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : IMTableViewCell(style, reuseIdentifier) {
    initCell();
    accessoryType = ui::TableViewCellAccessoryType::DisclosureIndicator;
}

std::shared_ptr<ui::View> IMSettingTableViewCell::makeFoucsView() {
    const double screenWidth = ui::Screen::main().bounds().width();
    // Starts at 90 and ends 10 short of the screen's right edge: on a screen 320 wide it is 220
    // wide.
    auto frame = ui::make<ui::View>(ui::Rect(90, 5, screenWidth - 100, 33));
    frame->setBackgroundColor(ui::Color::clear());
    frame->layer().setBorderWidth(0.5);
    frame->layer().setBorderColor(ui::Color::red());
    frame->setHidden(true);
    return frame;
}

bool IMSettingTableViewCell::seenMarkStored(const IMSettingOptionItem& item) {
    auto manager = IMPrivateDatabaseManageObject::create();
    if (!manager || !manager->keyValueProxy) return false;
    // A mark stored as an empty text counts as not seen.
    return filled(manager->keyValueProxy->stringForKey(item.seenMarkKey()));
}

void IMSettingTableViewCell::initCell() {
    foucsView = IMSettingTableViewCell::makeFoucsView();
    settingLabel = ui::make<ui::Label>();
    settingLabel->setFont(FontAdditions::imNormalFont());
    settingLabel->setTextColor(ui::Color::black());
    settingImageView = ui::make<ui::ImageView>();
    settingImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    remarksLabel = ui::make<ui::Label>();
    remarksLabel->setFont(FontAdditions::imSmallLevelOneFont());
    remarksLabel->setTextColor(ColorAdditions::imGrayFontColor());
    remarksLabel->setTextAlignment(ui::TextAlignment::Right);
    contentView().addSubview(foucsView);
    contentView().addSubview(settingLabel);
    contentView().addSubview(remarksLabel);
    contentView().addSubview(settingImageView);
}

void IMSettingTableViewCell::initSettingCellData(const std::shared_ptr<IMSettingOptionItem>& item) {
    if (!item) return;
    setAccessibilityLabel(item->optionName.value_or(""));
    // A cell that has not been sized yet has no height, and centring on it would give negative
    // positions, so the default of 44 stands in.
    double rowHeight = bounds().height();
    if (rowHeight <= 0) rowHeight = kDefaultRowHeight;
    const double screenWidth = ui::Screen::main().bounds().width();

    if (!filled(item->imageUrl)) {
        settingImageView->setImage(nullptr);
    } else {
        settingImageView->setImage(ui::Image::named(*item->imageUrl));
        settingImageView->setFrame(ui::Rect(kIconLeft, (rowHeight - kIconSide) / 2, kIconSide, kIconSide));
    }

    const std::string title = item->optionName.value_or("");
    settingLabel->setText(title);
    const ui::Size titleSize = StringSizeAdditions::imSizeWithFont(title, settingLabel->font());
    // With an icon the title starts at 17 + 25 = 42.
    const double titleX = settingImageView->frame().width() + kTitleGap;
    settingLabel->setFrame(ui::Rect(titleX, (rowHeight - titleSize.height) / 2, titleSize.width, titleSize.height));

    if (!filled(item->remarks)) {
        remarksLabel->setText("");
    } else {
        remarksLabel->setText(*item->remarks);
        const double height = StringSizeAdditions::imSizeWithFont(*item->remarks, remarksLabel->font()).height;
        // The value takes what the title leaves. With titleX 42, a title 60 wide and a screen 320
        // wide, x is 112 and the width is 320 - 112 - 32 = 176.
        const double x = titleX + titleSize.width + kValueGap;
        remarksLabel->setFrame(ui::Rect(x, (rowHeight - height) / 2, screenWidth - x - kValueRight, height));
    }

    // A reused row may hold the point of the item it showed before.
    if (item->isNew && !seenMarkStored(*item)) {
        if (!pointview) {
            pointview = ui::make<ui::View>(ui::Rect(0, 0, kPointSide, kPointSide));
            pointview->layer().setCornerRadius(kPointSide / 2);
            pointview->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
        }
        // Placed afresh on each call, since the title's width differs between items; the point
        // starts at the same x as the value text.
        pointview->setFrame(
            ui::Rect(titleX + titleSize.width + kValueGap, (rowHeight - kPointSide) / 2, kPointSide, kPointSide));
        if (pointview->superview() != this) addSubview(pointview);
    } else {
        // The flag is cleared on the item itself, not on the cell, so later layouts of this item
        // skip the store lookup. The point view is detached but kept for the next new item.
        item->isNew = false;
        if (pointview) pointview->removeFromSuperview();
    }
}

void IMSettingTableViewCell::setTextAlignment(int alignment) {
    textAlignment = alignment;
    // The number is cast straight to the enum without a check, so it must be one of the values of
    // ui::TextAlignment.
    remarksLabel->setTextAlignment(static_cast<ui::TextAlignment>(alignment));
}

void IMSettingTableViewCell::showFoucsView(bool show) { foucsView->setHidden(!show); }
