/*
 * Passes the outcome of picking to a weakly held delegate; once that has expired, each call does
 * nothing.
 */
#include "widgets/neighbours/IMAlbumViewController.h"

std::shared_ptr<IMAlbumViewController> IMAlbumViewController::albumViewController() {
    return std::make_shared<IMAlbumViewController>();
}

void IMAlbumViewController::choose(const std::vector<IMAlbumAsset>& assets) {
    auto d = delegate_.lock();
    if (!d) return;
    // Only a count above the limit is refused: with 9, nine assets pass and ten don't. An empty
    // list counts as complete.
    if (int(assets.size()) > maxPhotoCount_)
        d->arriveMaxPhotoCountLimit(*this);
    else
        d->photoBrowserSelectCompleteAndSelectedAssets(*this, assets);
}

void IMAlbumViewController::cancel() {
    if (auto d = delegate_.lock()) d->photoBrowserSelectCancel(*this);
}

void IMAlbumViewController::refuseAccess() {
    if (auto d = delegate_.lock()) d->accessAssetsLibraryFailAndMessageAndErrorType(*this, "访问相册失败", 1);
}
