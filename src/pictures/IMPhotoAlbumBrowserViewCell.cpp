#include "pictures/IMPhotoAlbumBrowserViewCell.h"

IMPhotoAlbumBrowserViewCell::IMPhotoAlbumBrowserViewCell() {
    imageView = ui::make<ui::ImageView>();
    imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView->setClipsToBounds(true);
    contentView().addSubview(imageView);
    checkmarkView = ui::Button::withType(ui::ButtonType::Custom);
    checkmarkView->setImage(ui::Image::named("IMPhotoAlbumBrowser_Checked_norm"));
    checkmarkView->setImage(ui::Image::named("IMPhotoAlbumBrowser_Checked_selected"), ui::StateSelected);
    checkmarkView->setAccessibilityLabel("tick");
    checkmarkView->addTarget(this, [this](ui::Control&) {
        // The box toggles itself first, then the grid applies the tick.
        checkmarkView->setSelected(!checkmarkView->isSelected());
        if (auto d = cellDelegate.lock()) d->albumBrowserViewCellSelectStateChange(*this);
    }, ui::TouchUpInside);
    contentView().addSubview(checkmarkView);
}

IMPhotoAlbumBrowserViewCell::~IMPhotoAlbumBrowserViewCell() {
    if (cellData_) cellData_->delegate.reset();
}

void IMPhotoAlbumBrowserViewCell::setCellData(std::shared_ptr<IMPhotoAlbumBrowserItem> item) {
    cellData_ = std::move(item);
    imageView->setImage(cellData_ && cellData_->asset ? cellData_->asset->thumbnail() : nullptr);
    setSelectedPhoto(cellData_ && cellData_->selected());
}

void IMPhotoAlbumBrowserViewCell::selectedChange(IMPhotoAlbumBrowserItem& item) {
    if (cellData_.get() == &item) setSelectedPhoto(item.selected());
}

void IMPhotoAlbumBrowserViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    ui::Rect b = bounds();
    imageView->setFrame(b);
    checkmarkView->setFrame({b.size.width - 28, 0, 28, 30});
}
