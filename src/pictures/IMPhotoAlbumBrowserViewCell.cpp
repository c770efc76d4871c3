/*
 * Shows one album item and keeps its tick in step in both directions. A touch on the box goes to
 * the cell's delegate, which decides whether the item changes; a change to the item comes back
 * through selectedChange and updates the box. Cells are reused, so setCellData has to refresh
 * everything that depends on the item.
 */
#include "pictures/IMPhotoAlbumBrowserViewCell.h"

IMPhotoAlbumBrowserViewCell::IMPhotoAlbumBrowserViewCell() {
    imageView = ui::make<ui::ImageView>();
    imageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    imageView->setClipsToBounds(true);
    contentView().addSubview(imageView);
    checkmarkView = ui::make<IMCheckBox>(ui::Rect{0, 0, 28, 30});
    checkmarkView->setNormIcon(ui::Image::named("IMPhotoAlbumBrowser_Checked_norm"));
    checkmarkView->setSelectedIcon(ui::Image::named("IMPhotoAlbumBrowser_Checked_selected"));
    checkmarkView->selectedShowAnimation = true;
    checkmarkView->measureSize = false;
    checkmarkView->setAccessibilityLabel("tick");
    contentView().addSubview(checkmarkView);
}

IMPhotoAlbumBrowserViewCell::~IMPhotoAlbumBrowserViewCell() {
    if (cellData_) cellData_->delegate.reset();
}

void IMPhotoAlbumBrowserViewCell::checkBoxOnTouch(IMCheckBox&) {
    // The box has toggled itself; the grid applies the tick.
    if (auto d = cellDelegate.lock()) d->albumBrowserViewCellSelectStateChange(*this);
}

// The box is hooked up here because the constructor runs before a shared pointer owns the cell. A
// null item, or one without an asset, clears the picture left from earlier use.
void IMPhotoAlbumBrowserViewCell::setCellData(std::shared_ptr<IMPhotoAlbumBrowserItem> item) {
    checkmarkView->delegate = std::static_pointer_cast<IMPhotoAlbumBrowserViewCell>(sharedSelf());
    cellData_ = std::move(item);
    imageView->setImage(cellData_ && cellData_->asset ? cellData_->asset->thumbnail() : nullptr);
    setSelectedPhoto(cellData_ && cellData_->selected());
}

// A reused cell can still be the delegate of the item it showed before, so changes from any item
// but the current one are ignored.
void IMPhotoAlbumBrowserViewCell::selectedChange(IMPhotoAlbumBrowserItem& item) {
    if (cellData_.get() == &item) setSelectedPhoto(item.selected());
}

void IMPhotoAlbumBrowserViewCell::layoutSubviews() {
    ui::CollectionViewCell::layoutSubviews();
    ui::Rect b = bounds();
    imageView->setFrame(b);
    checkmarkView->setFrame({b.size.width - 28, 0, 28, 30});
}
