/*
 * Lays out the album list screen and its rows. The list view pins its parts with layout
 * constraints in the constructor, while a row measures its texts and places them itself in
 * layoutSubviews. setCellData fills a row and requests that layout. Taps on the title bar's right
 * button go to the weakly held delegate.
 */
#include "pictures/IMAlbumListView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/StringSizeAdditions.h"
#include "ui/GestureRecognizer.h"
#include "widgets/layout/LayoutElement.h"

IMAlbumListView::IMAlbumListView() {
    titleView = ui::make<IMPhotoAlbumBrowserTitleView>();
    // The frame gives no width, because the left and right edges are both pinned to 0 below.
    titleView->setFrame({0, 0, 0, 63});
    titleView->setTitleText("照片");
    titleView->setTitleTextColor(ui::Color::black());
    titleView->setBgColor(ColorAdditions::colorWithStringColorAlpha("#F8F9FB", 1.0f));
    LayoutElement::setLeft(*titleView, 0);
    LayoutElement::setRight(*titleView, 0);
    LayoutElement::setTop(*titleView, 0);
    LayoutElement::setIncludeInLayout(*titleView, true);
    addSubview(titleView);

    rightButton = makeTitleBarCancel([this] {
        if (auto d = delegate.lock()) d->rightButtonOnTap(*this);
    });
    titleView->addSubview(rightButton);

    tableView_ = ui::make<ui::TableView>(ui::Rect{}, ui::TableViewStyle::Plain);
    tableView_->setBackgroundColor(ui::Color::whiteColor());
    tableView_->separatorStyle = ui::TableViewSeparatorStyle::None;
    tableView_->rowHeight = 80;
    LayoutElement::setLeft(*tableView_, 0);
    LayoutElement::setRight(*tableView_, 0);
    // Must match the title bar's height of 63, or the table would run under the bar or leave a
    // gap.
    LayoutElement::setTop(*tableView_, 63);
    LayoutElement::setBottom(*tableView_, 0);
    LayoutElement::setIncludeInLayout(*tableView_, true);
    addSubview(tableView_);

    emptyLabel = ui::make<ui::Label>(ui::Rect{0, 0, 0, 40});
    emptyLabel->setText(kEmptyText);
    emptyLabel->setFont(ui::Font::systemFont(16));
    emptyLabel->setTextColor(ui::Color::gray());
    emptyLabel->setTextAlignment(ui::TextAlignment::Center);
    emptyLabel->setHidden(true);
    LayoutElement::setLeft(*emptyLabel, 20);
    LayoutElement::setRight(*emptyLabel, 20);
    LayoutElement::setTop(*emptyLabel, 63 + 100);
    LayoutElement::setIncludeInLayout(*emptyLabel, true);
    // Added after the table so that it lies above it; it starts hidden, as an empty table may just
    // mean that the albums are not loaded yet.
    addSubview(emptyLabel);
}

IMAlbumListViewCell::IMAlbumListViewCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
    setBackgroundColor(ui::Color::clear());
    // 5 + 70 + 5 fills the list's row height of 80.
    albumCoverImage = ui::make<ui::ImageView>(ui::Rect{5, 5, 70, 70});
    titleLabel = ui::make<ui::Label>();
    titleLabel->setFont(ui::Font::systemFont(16));
    titleLabel->setTextColor(ui::Color::black());
    photoCountLabel = ui::make<ui::Label>();
    photoCountLabel->setFont(ui::Font::systemFont(16));
    photoCountLabel->setTextColor(ui::Color::gray());
    detailIcon = ui::make<ui::ImageView>(ui::Rect{0, 0, 25, 25});
    detailIcon->setImage(ui::Image::named("test.jpg"));
    for (auto v : std::vector<std::shared_ptr<ui::View>>{albumCoverImage, titleLabel, photoCountLabel, detailIcon})
        contentView().addSubview(v);
}

void IMAlbumListViewCell::setCellData(std::shared_ptr<IMAssetsGroup> data) {
    cellData_ = std::move(data);
    // Null data clears the picture and both texts, so a reused row shows nothing of its earlier
    // album.
    albumCoverImage->setImage(cellData_ ? cellData_->cover : nullptr);
    titleLabel->setText(cellData_ ? cellData_->name : "");
    photoCountLabel->setText(cellData_ ? "（" + std::to_string(cellData_->count) + "）" : "");
    // The label frames depend on the widths of the new texts.
    setNeedsLayout();
}

void IMAlbumListViewCell::layoutSubviews() {
    ui::TableViewCell::layoutSubviews();
    ui::Rect b = contentView().bounds();
    ui::Size name = StringSizeAdditions::imSizeWithFont(titleLabel->text(), titleLabel->font());
    ui::Size count = StringSizeAdditions::imSizeWithFont(photoCountLabel->text(), photoCountLabel->font());
    // The cover ends at 75, so 85 leaves a gap of 10; with a name 64 points wide the count starts
    // at 85 + 64 + 10 = 159.
    titleLabel->setFrame({85, (b.size.height - name.height) / 2, name.width, name.height});
    photoCountLabel->setFrame({85 + name.width + 10, (b.size.height - count.height) / 2, count.width, count.height});
    // In a row 320 wide and 80 high the icon runs from 285 to 310, keeping 10 points free at the
    // right, and starts at a height of 27.5.
    detailIcon->setFrame({b.size.width - 10 - 25, (b.size.height - 25) / 2, 25, 25});
}
