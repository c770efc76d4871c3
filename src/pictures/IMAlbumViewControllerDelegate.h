/*
 * Declares the callbacks by which the album picker reports refusals, cancels, choices and grid
 * events to whoever presented it.
 */
#pragma once

#include "pictures/IMPhotoItem.h"

#include <memory>
#include <string>
#include <vector>

class IMAlbumViewController;

// What the album picker tells its caller; every method is optional.
class IMAlbumViewControllerDelegate {
public:
    virtual ~IMAlbumViewControllerDelegate() = default;
    // Can arrive several times for one load, once per album type that fails; code is the library's
    // own error code.
    virtual void accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string& message,
                                                               long code) {}
    // Sent for a cancel in the album list as well as in a grid.
    virtual void photoBrowserSelectCancel(IMAlbumViewController&) {}
    virtual void photoBrowserSelectCompleteAndSelectedAssets(IMAlbumViewController&,
                                                             const std::vector<std::shared_ptr<IMPhotoItem>>&) {}
    virtual void arriveMaxPhotoCountLimit(IMAlbumViewController&) {}
    virtual void photoBrowserBackClick(IMAlbumViewController&) {}
    virtual void photoBrowserReView(IMAlbumViewController&) {}
};
