/*
 * Shows a row item in one of two cells. setOptionItem copies the item's texts and pictures into
 * the subviews and forces a layout pass. The option row then measures its texts and places them
 * again on each pass, while the account row keeps the frames from its constructor and moves just
 * the title. The cells share the item but do not watch it, so a changed item must be set again to
 * show.
 */
#include "settings/mine/IMMineSettingOptionView.h"

#include "settings/mine/IMMineSettingOptionItem.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "foundation/Url.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "widgets/ImageViewLoading.h"
#include "settings/SettingsBasics.h"

IMMineSettingOptionView::IMMineSettingOptionView(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : IMTableViewCell(style, reuseIdentifier) {
    setBackgroundColor(ui::Color::whiteColor());
    iconView = ui::make<ui::ImageView>();
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(FontAdditions::imNormalFont());
    titleLabel->setTextColor(ui::Color::black());
    detailLabel = ui::make<ui::Label>();
    detailLabel->setFont(FontAdditions::imNormalFont());
    detailLabel->setTextColor(ColorAdditions::colorWithStringColorAlpha("#A6A6A6", 1));
    detailIconView = ui::make<ui::ImageView>();
    for (auto view : std::initializer_list<std::shared_ptr<ui::View>>{iconView, titleLabel, detailLabel, detailIconView})
        contentView().addSubview(view);
}

// A null item is stored, but the texts and pictures already on the cell stay.
void IMMineSettingOptionView::setOptionItem(const std::shared_ptr<IMMineSettingOptionItem>& item) {
    optionItem_ = item;
    if (!item) return;
    titleLabel->setText(item->title.value_or(""));
    if (settings::filled(item->title)) setAccessibilityLabel(*item->title);
    if (settings::filled(item->iconName)) iconView->setImage(ui::Image::named(*item->iconName));
    detailLabel->setText(item->detailText.value_or(""));
    if (settings::filled(item->detailIconName)) detailIconView->setImage(ui::Image::named(*item->detailIconName));
    // The frames depend on the new texts' sizes, so the layout is marked stale and run at once
    // instead of waiting for the next pass.
    setNeedsLayout();
    layoutIfNeeded();
}

void IMMineSettingOptionView::layoutSubviews() {
    IMTableViewCell::layoutSubviews();
    const double h = bounds().height(), w = bounds().width();
    iconView->setFrame(ui::Rect(15, (h - 17) / 2, 17, 17));
    // The detail text ends 10 points before this edge. In a row 375 wide with an icon 8 wide, the
    // icon starts at 352 and the text ends at 342; without an icon the edge is 360 and the text
    // ends at 350.
    double detailRight = w - 15;
    if (auto image = detailIconView->image()) {
        const ui::Size size = image->size();
        detailIconView->setFrame(ui::Rect(w - 15 - size.width, (h - size.height) / 2, size.width, size.height));
        detailRight = detailIconView->frame().x();
    }
    const ui::Size title = StringSizeAdditions::imSizeWithFont(titleLabel->text(), titleLabel->font());
    // The title starts at 42: the icon's left margin of 15, its width of 17 and a gap of 10.
    titleLabel->setFrame(ui::Rect(42, (h - title.height) / 2, title.width, title.height));
    const ui::Size detail = StringSizeAdditions::imSizeWithFont(detailLabel->text(), detailLabel->font());
    detailLabel->setFrame(ui::Rect(detailRight - 10 - detail.width, (h - detail.height) / 2, detail.width, detail.height));
}

IMMineInfoTableViewCell::IMMineInfoTableViewCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier)
    : ui::TableViewCell(style, reuseIdentifier) {
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    setBackgroundColor(ui::Color::whiteColor());
    contentView().setBackgroundColor(ui::Color::whiteColor());
    // Label widths come from the screen, not from the cell. On a screen 375 wide the labels are
    // 255 wide and run from 105 to 360, which leaves a margin of 15.
    const double width = ui::Screen::main().bounds().width();
    iconView = ui::make<ui::ImageView>(ui::Rect(15, 10, 80, 60));
    iconView->setContentMode(ui::ContentMode::ScaleAspectFit);
    titleLab = ui::make<ui::Label>(ui::Rect(105, 15, width - 120, 20));
    detailLab = ui::make<ui::Label>(ui::Rect(105, 45, width - 120, 18));
    for (auto& label : {titleLab, detailLab}) {
        label->setTextColor(ColorAdditions::imDarkGrayColor());
        label->setFont(FontAdditions::im30pxFont());
    }
    contentView().addSubview(iconView);
    contentView().addSubview(titleLab);
    contentView().addSubview(detailLab);
}

void IMMineInfoTableViewCell::setOptionItem(const std::shared_ptr<IMMineSettingOptionItem>& item) {
    optionItem_ = item;
    if (!item) return;
    titleLab->setText(item->title.value_or(""));
    if (settings::filled(item->iconName)) {
        auto address = fd::Url::parse(*item->iconName);
        // The same host test as showsHead in the mine screen: text with a host is loaded as an
        // address, the rest is a resource name. Keep the two tests in step, or a head accepted
        // there may be looked up the wrong way here.
        if (address && address->host() && !address->host()->empty())
            ImageViewLoading::setImageWithURL(iconView, *item->iconName, nullptr);
        else
            iconView->setImage(ui::Image::named(*item->iconName));
    }
    detailLab->setText(item->detailText.value_or(""));
    setNeedsLayout();
    layoutIfNeeded();
}

void IMMineInfoTableViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    ui::Rect title = titleLab->frame();
    // Without a company line the title, 20 high, is centred in the 80-high row: (80 - 20) / 2 =
    // 30. With one it goes back to 15, above the detail line at 45.
    title.origin.y = detailLab->text().empty() ? 30 : 15;
    titleLab->setFrame(title);
}
