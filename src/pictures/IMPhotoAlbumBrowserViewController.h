/*
 * Declares the grid screen where a user ticks photos of one album, looks at them full screen and
 * finishes or cancels. The controller is data source and delegate of the collection view, and
 * delegate of the bar view, the cells and the preview, so their events meet in one object. The
 * ticks are held in a shared list, separate from the album's items, so another screen can work on
 * the same vector. What the user decides is meant to leave through the weakly held delegate.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "pictures/IMAlbumModel.h"
#include "pictures/IMPhotoAlbumBrowserView.h"
#include "pictures/IMPhotoAlbumBrowserViewCell.h"
#include "pictures/IMPhotoItem.h"
#include "pictures/IMPhotoPreViewController.h"
#include "ui/CollectionView.h"
#include "ui/ViewController.h"

#include <memory>
#include <optional>
#include <vector>

class IMPhotoAlbumBrowserViewController;

// The callbacks have empty bodies, so an implementer overrides just the ones it needs.
class IMPhotoAlbumBrowserViewControllerDelegate {
public:
    virtual ~IMPhotoAlbumBrowserViewControllerDelegate() = default;
    virtual void photoBrowserSelectCancel(IMPhotoAlbumBrowserViewController&) {}
    // The vector comes by const reference, so a receiver that wants it after the call must copy
    // it; copying shares the items rather than duplicating them.
    virtual void photoBrowserSelectCompleteAndSelectedAssets(IMPhotoAlbumBrowserViewController&,
                                                             const std::vector<std::shared_ptr<IMPhotoItem>>&) {}
    virtual void arriveMaxPhotoCountLimit(IMPhotoAlbumBrowserViewController&) {}
    virtual void photoBrowserBack(IMPhotoAlbumBrowserViewController&) {}
    virtual void photoBrowserReView(IMPhotoAlbumBrowserViewController&) {}
};

// One album's photos in four columns: ticks up to the limit in tick order, the preview, and
// on "完成" every ticked photo written as a file under "PhotoAlbumBrowserDirectory".
class IMPhotoAlbumBrowserViewController : public ui::ViewController,
                                          public ui::CollectionViewDataSource,
                                          public ui::CollectionViewDelegate,
                                          public IMPhotoAlbumBrowserViewDelegate,
                                          public IMPhotoAlbumBrowserViewCellDelegate,
                                          public IMPhotoPreViewControllerDelegate {
public:
    IMPhotoAlbumBrowserViewController();
    std::string typeName() const override { return "IMPhotoAlbumBrowserViewController"; }

    size_t maxPhotoCount = 0;
    // Weak, so this screen doesn't keep its delegate alive; lock it for each call and expect null
    // once the delegate is gone.
    std::weak_ptr<IMPhotoAlbumBrowserViewControllerDelegate> delegate;
    std::shared_ptr<IMAssetsGroup> group() const { return group_; }
    void setGroup(std::shared_ptr<IMAssetsGroup> group);
    const std::vector<std::shared_ptr<IMPhotoAlbumBrowserItem>>& assetsArray() const { return assetsArray_; }
    // Hands out the list itself, not a copy: a tick added or erased through this pointer changes
    // what this controller holds.
    std::shared_ptr<AlbumSelection> selectedAssetsArray() const { return selected_; }
    std::shared_ptr<IMPhotoAlbumBrowserView> browserView();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void markAlbumBrowserItem(IMPhotoAlbumBrowserViewCell& cell);
    void notifyUserKickout();

    // Helpers of the completion.
    static bool saveAssetToFileAndFilePath(const photos::Asset& asset, const std::string& path);
    static std::optional<std::string> createDirectoryWithSuperDirectoryAndPath(const std::string& super,
                                                                             const std::string& path);
    static std::string getAssetID(const photos::Asset& asset);

    // The section argument is ignored, so whatever section is asked for reports the whole album;
    // the cast is there because the collection view counts in int.
    int numberOfItemsInSection(ui::CollectionView&, int) override { return static_cast<int>(assetsArray_.size()); }
    std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view, ui::IndexPath path) override;
    void didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath path) override;

    void leftButtonOnTap(IMPhotoAlbumBrowserView&) override;
    void rightButtonOnTap(IMPhotoAlbumBrowserView&) override;
    void completeButtonOnTap(IMPhotoAlbumBrowserView&) override;
    void reviewButtonOnTap(IMPhotoAlbumBrowserView&) override;
    void albumBrowserViewCellSelectStateChange(IMPhotoAlbumBrowserViewCell& cell) override;

    void photoPreViewControllerOnBack(IMPhotoPreViewController&) override;
    void photoPreViewControllerCompleteButtonOnTouch(IMPhotoPreViewController&) override;
    void photoPreViewControllerOnArriveMaxPhotoCountLimit(IMPhotoPreViewController&) override;

private:
    void refreshMark();
    void openPreview(std::vector<std::shared_ptr<IMPhotoAlbumBrowserItem>> items, size_t index);
    std::shared_ptr<IMAssetsGroup> group_;
    std::vector<std::shared_ptr<IMPhotoAlbumBrowserItem>> assetsArray_;
    // Created together with the controller, so the list can be dereferenced before an album has
    // been set.
    std::shared_ptr<AlbumSelection> selected_ = std::make_shared<AlbumSelection>();
    std::shared_ptr<IMPhotoAlbumBrowserView> view_;
    fd::ObserverToken kickout_;
    bool writing_ = false;
};
