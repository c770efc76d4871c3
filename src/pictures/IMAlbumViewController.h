/*
 * Declares the picker that joins the album model, the album list and the photo grids behind one
 * delegate. It implements the delegate interfaces of all three, so their events meet here and go
 * on to the caller. A caller creates it through albumViewController(), sets the delegate and
 * maxPhotoCount, then presents it; loading begins in viewDidAppear.
 */
#pragma once

#include "pictures/IMAlbumListViewController.h"
#include "pictures/IMAlbumModel.h"
#include "pictures/IMAlbumViewControllerDelegate.h"
#include "pictures/IMPhotoAlbumBrowserViewController.h"
#include "ui/NavigationController.h"

#include <memory>
#include <vector>

// The program's album picker: the album list, with the first album's grid on top as soon as
// the albums are loaded. Its caller dismisses it on cancel and on completion.
class IMAlbumViewController : public ui::NavigationController,
                              public IMAlbumModelDelegate,
                              public IMAlbumListViewControllerDelegate,
                              public IMPhotoAlbumBrowserViewControllerDelegate {
public:
    // Sent when the library reports a denial by the user or a restriction; other errors carry
    // kUnknownMessage.
    static constexpr const char* kDeniedMessage = "用户已经拒绝访问！";
    static constexpr const char* kUnknownMessage = "未知错误！";

    // Use this rather than the constructor: it also makes the picker the list's delegate, without
    // which taps in the list go nowhere.
    static std::shared_ptr<IMAlbumViewController> albumViewController();
    // Hands this picker to the web page's album command (widgets cannot see this library).
    // Called once at start-up.
    static void installForWebPages();
    explicit IMAlbumViewController(std::shared_ptr<IMAlbumListViewController> list);
    std::string typeName() const override { return "IMAlbumViewController"; }

    // Weak: the caller must keep its delegate alive elsewhere, or events are silently dropped.
    std::weak_ptr<IMAlbumViewControllerDelegate> albumViewControllerDelegate;
    // Read when a grid is made, so set it before the picker appears.
    size_t maxPhotoCount = 0;
    // Creates the model on the first call and needs the picker to be owned by a shared_ptr.
    std::shared_ptr<IMAlbumModel> albumModel();
    std::shared_ptr<IMAlbumListViewController> albumListViewController() const { return list_; }
    const std::vector<std::shared_ptr<IMAssetsGroup>>& assetsGroups() const { return assetsGroups_; }

    void viewDidAppear(bool animated) override;
    // Pushes the grid of the list's first album, or does nothing while the list is empty.
    void createAlbumViewController();

    void albumModelLoadAssetsGroupSuccessAndAssetsGroups(IMAlbumModel&,
                                                         const std::vector<std::shared_ptr<photos::AssetsGroup>>& groups) override;
    void albumModelLoadAssetsGroupFailureAndError(IMAlbumModel&, const photos::LibraryError& error) override;
    void albumListViewSelectCancel(IMAlbumListViewController&) override;
    void albumListViewSelectGroup(IMAlbumListViewController&, const std::shared_ptr<IMAssetsGroup>& group) override;

    void photoBrowserSelectCancel(IMPhotoAlbumBrowserViewController&) override;
    void photoBrowserSelectCompleteAndSelectedAssets(IMPhotoAlbumBrowserViewController&,
                                                     const std::vector<std::shared_ptr<IMPhotoItem>>& items) override;
    void arriveMaxPhotoCountLimit(IMPhotoAlbumBrowserViewController&) override;
    void photoBrowserBack(IMPhotoAlbumBrowserViewController&) override;
    void photoBrowserReView(IMPhotoAlbumBrowserViewController&) override;

private:
    std::shared_ptr<IMPhotoAlbumBrowserViewController> makeGrid(const std::shared_ptr<IMAssetsGroup>& group);
    // The same object as the navigation root, kept here with its concrete type.
    std::shared_ptr<IMAlbumListViewController> list_;
    std::shared_ptr<IMAlbumModel> model_;
    // Albums of the last successful load; the list holds its own vector of the same shared
    // entries.
    std::vector<std::shared_ptr<IMAssetsGroup>> assetsGroups_;
};
