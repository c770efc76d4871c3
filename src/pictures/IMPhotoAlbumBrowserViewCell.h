/*
 * Declares the grid cell that joins a photo item to its thumbnail and check box. It listens to
 * both the item and the box, and hands the decision about a touched tick to its own delegate.
 */
#pragma once

#include "pictures/IMPhotoAlbumBrowserItem.h"
#include "widgets/checkbox/IMCheckBox.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"

#include <memory>

class IMPhotoAlbumBrowserViewCell;

class IMPhotoAlbumBrowserViewCellDelegate {
public:
    virtual ~IMPhotoAlbumBrowserViewCellDelegate() = default;
    virtual void albumBrowserViewCellSelectStateChange(IMPhotoAlbumBrowserViewCell&) {}
};

// One photo of the grid: the square thumbnail and the tick at its top right.
class IMPhotoAlbumBrowserViewCell : public ui::CollectionViewCell,
                                    public IMPhotoAlbumBrowserItemDelegate,
                                    public IMCheckBoxDelegate {
public:
    // Registration and dequeuing both use this constant. Its text differs from the class name, so
    // it cannot be derived from typeName.
    static constexpr const char* kIdentifier = "IMPhotoBrowserViewCell";
    IMPhotoAlbumBrowserViewCell();
    ~IMPhotoAlbumBrowserViewCell() override;
    std::string typeName() const override { return "IMPhotoAlbumBrowserViewCell"; }

    std::shared_ptr<IMPhotoAlbumBrowserItem> cellData() const { return cellData_; }
    void setCellData(std::shared_ptr<IMPhotoAlbumBrowserItem> item);
    std::weak_ptr<IMPhotoAlbumBrowserViewCellDelegate> cellDelegate;
    std::shared_ptr<ui::ImageView> imageView;
    std::shared_ptr<IMCheckBox> checkmarkView;
    // The box holds the displayed tick, and the cell keeps no second copy that could drift.
    bool selectedPhoto() const { return checkmarkView->selected(); }
    // Changes only the box. The item's own flag is separate, which lets a refused tick be undone
    // on screen alone.
    void setSelectedPhoto(bool s) { checkmarkView->setSelected(s); }

    void checkBoxOnTouch(IMCheckBox&) override;
    void selectedChange(IMPhotoAlbumBrowserItem& item) override;
    void layoutSubviews() override;

private:
    std::shared_ptr<IMPhotoAlbumBrowserItem> cellData_;
};
