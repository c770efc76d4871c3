#pragma once

#include "ui/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class IMAlbumViewController;

// One chosen picture: its file name under the user's document folder.
struct IMAlbumAsset {
    std::string photoUrl;
};

// All optional. The delegate closes the picker itself.
class IMAlbumViewControllerDelegate {
public:
    virtual ~IMAlbumViewControllerDelegate() = default;
    virtual void photoBrowserSelectCompleteAndSelectedAssets(IMAlbumViewController&, const std::vector<IMAlbumAsset>&) {}
    virtual void photoBrowserSelectCancel(IMAlbumViewController&) {}
    virtual void arriveMaxPhotoCountLimit(IMAlbumViewController&) {}
    virtual void accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string& message,
                                                               int errorType) {}
};

// The least of the album picker that the web page needs: a screen the caller presents, with
// a limit and a delegate. The person's part is played by tests.
class IMAlbumViewController : public ui::ViewController {
public:
    static std::shared_ptr<IMAlbumViewController> albumViewController();
    std::string typeName() const override { return "IMAlbumViewController"; }

    void setMaxPhotoCount(int count) { maxPhotoCount_ = count; }
    int maxPhotoCount() const { return maxPhotoCount_; }
    void setAlbumViewControllerDelegate(std::weak_ptr<IMAlbumViewControllerDelegate> d) { delegate_ = std::move(d); }

    // ---- the person's part (tests)
    // More than the limit tells the delegate so and keeps the picker open.
    void choose(const std::vector<IMAlbumAsset>& assets);
    void cancel();
    void refuseAccess();

private:
    int maxPhotoCount_ = 9;
    std::weak_ptr<IMAlbumViewControllerDelegate> delegate_;
};
