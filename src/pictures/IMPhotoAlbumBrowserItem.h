#pragma once

#include "photos/PhotoAsset.h"

#include <memory>
#include <string>

class IMPhotoAlbumBrowserItem;

class IMPhotoAlbumBrowserItemDelegate {
public:
    virtual ~IMPhotoAlbumBrowserItemDelegate() = default;
    virtual void selectedChange(IMPhotoAlbumBrowserItem&) {}
};

// One photo of an album grid and whether it is ticked.
class IMPhotoAlbumBrowserItem {
public:
    std::shared_ptr<photos::Asset> asset;
    std::string assetId;
    std::weak_ptr<IMPhotoAlbumBrowserItemDelegate> delegate;  // the cell that last took it

    bool selected() const { return selected_; }
    void setSelected(bool selected) {
        if (selected == selected_) return;
        selected_ = selected;
        if (auto d = delegate.lock()) d->selectedChange(*this);
    }

private:
    bool selected_ = false;
};
