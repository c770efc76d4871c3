/*
 * Declares the screen that pages through pictures and the interface it reports to its owner
 * through. The screen implements the delegate interfaces of the scroll view, of its pages and of
 * the edit screen, so scrolling, loading and edit results all arrive at one object. photos_ and
 * currentPhotoIndex_ say what is shown, while two sets hold the page views, one for pages in use
 * and one for pages waiting for reuse. The protected members let a subclass build its own pages on
 * the same state.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "pictures/EditPhotoViewController.h"
#include "pictures/MyPhoto.h"
#include "pictures/PhotosView.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/ViewController.h"

#include <memory>
#include <set>
#include <vector>

// Declared ahead because the delegate below takes the browser by reference before the class is
// defined.
class PhotoBrowserViewController;

// Each callback has an empty body, so an implementer overrides just the events it cares about.
class PhotoBrowserViewControllerDelegate {
public:
    virtual ~PhotoBrowserViewControllerDelegate() = default;
    virtual void photoEditBrowserRemovePhotoAndIndex(const std::shared_ptr<MyPhoto>&, size_t) {}
    // Also receives the browser itself, so the receiver can act on the screen that asked for the
    // edit.
    virtual void photoEditBrowserEditPhotosAndIndexAndTarget(const std::shared_ptr<MyPhoto>&, size_t,
                                                             PhotoBrowserViewController&) {}
    virtual void photoEditBrowserUpdatePhotosAndIndex(const std::shared_ptr<MyPhoto>&, size_t) {}
    virtual void photoEditBrowserRotationPhotosAndIndex(const std::shared_ptr<MyPhoto>&, size_t) {}
    virtual void photoEditBrowserSmearPhotosAndIndex(const std::shared_ptr<MyPhoto>&, size_t) {}
    virtual void photoEditBrowserRecoveryPhotosAndIndex(const std::shared_ptr<MyPhoto>&, size_t) {}
    virtual void photoEditBrowserCancleOKPhotosAndIndex(const std::shared_ptr<MyPhoto>&, size_t) {}
    virtual void photoEditBrowserCancleCanclePhotosAndIndex(const std::shared_ptr<MyPhoto>&, size_t) {}
};

// The full-screen browser of chosen pictures: pages with zoom, the page label "n / count",
// and, unless hidden, edit (the built-in edit screen or the caller's) and delete with a
// confirmation. The delegate owns the real list and its storage.
class PhotoBrowserViewController : public ui::ViewController,
                                   public ui::ScrollViewDelegate,
                                   public PhotosViewDelegate,
                                   public EditPhotoViewControllerDelegate {
public:
    // PictureScreenKit::recyclePagesOutside subtracts a tag base to get back a page index; with
    // this base, tag 1003 means page 3.
    static constexpr int kPageTagBase = 1000;

    PhotoBrowserViewController();
    std::string typeName() const override { return "PhotoBrowserViewController"; }

    // The vector is a copy but its elements are shared: reordering the result leaves the browser
    // alone, while changing a MyPhoto in it changes the browser's photo too.
    std::vector<std::shared_ptr<MyPhoto>> photos() const { return photos_; }
    void setPhotos(std::vector<std::shared_ptr<MyPhoto>> photos);
    size_t currentPhotoIndex() const { return currentPhotoIndex_; }
    void setCurrentPhotoIndex(size_t index);
    // Plain fields: assigning one runs no code, so a new value counts only where it is next read.
    bool hideEditBtn = false, hideDelBtn = false, hideBackBtn = false;
    bool usePTEditor = false;
    // Held weakly, so the browser does not keep its owner alive; it has to be locked before each
    // use and may turn out to be gone.
    std::weak_ptr<PhotoBrowserViewControllerDelegate> photoBrowserViewControllerDelegate;

    void viewDidLoad() override;
    void createLabel();
    void createScrollView();
    void createToolbar();
    void createBtn();
    void showPhotos();
    virtual void showPhotoViewAtIndex(size_t index);
    bool isShowingPhotoViewAtIndex(size_t index) const;
    void updatePageLabelState();
    void returnPhotoView();
    void editPhotoView();
    void delPhotoView();
    void notifyUserKickout();

    std::shared_ptr<ui::Label> pageLabel() const { return pageLabel_; }
    std::shared_ptr<ui::ScrollView> photoScrollView() const { return photoScrollView_; }
    // Refers to the live set, which changes as pages come and go. It is ordered by pointer, not by
    // page index.
    const std::set<std::shared_ptr<PhotosView>>& visiblePhotoViews() const { return visible_; }
    size_t recycledCount() const { return recycled_.size(); }
    std::shared_ptr<ui::Button> editPhotoButton() const { return editButton_; }
    std::shared_ptr<ui::Button> delPhotoBotton() const { return delButton_; }
    std::shared_ptr<ui::View> bottomBar() const { return bottomBar_; }
    std::shared_ptr<ui::Button> backButton() const { return backButton_; }
    std::shared_ptr<PhotosView> pageAtIndex(size_t index) const;

    void scrollViewDidScroll(ui::ScrollView&) override;
    // A page whose picture is already in memory calls this just before handing the picture to its
    // image view; the two loading callbacks belong to pictures that must be downloaded.
    void photoViewWillAppearAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) override;
    void photoViewStartLoadingPhotoAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) override;
    // Comes at the end of a download whether or not it produced an image.
    void photoViewLoadingCompletePhotoAndPhotoData(PhotosView&, const std::shared_ptr<MyPhoto>&) override;

    // The edit screen hands back the photo without an index, whereas the browser's own delegate
    // expects both.
    void editPhotoViewRotationEditPhoto(const std::shared_ptr<MyPhoto>&) override;
    void editPhotoViewSmearEditPhoto(const std::shared_ptr<MyPhoto>&) override;
    void editPhotoViewRecoveryEditPhoto(const std::shared_ptr<MyPhoto>&) override;
    void editPhotoViewUpdateEditPhoto(const std::shared_ptr<MyPhoto>&) override;
    void editPhotoViewCancleOkEditPhoto(const std::shared_ptr<MyPhoto>&) override;
    void editPhotoViewCancleCancleEditPhoto(const std::shared_ptr<MyPhoto>&) override;

protected:
    // Adds a built page to the visible set and the scroll view.
    void attachPage(const std::shared_ptr<PhotosView>& page, size_t index);
    std::shared_ptr<PhotosView> makePage(size_t index);
    void writePageLabel();
    std::vector<std::shared_ptr<MyPhoto>> photos_;
    // Stays 0 while photos_ is empty, so it is a usable subscript only once the list has an
    // element.
    size_t currentPhotoIndex_ = 0;

private:
    std::pair<size_t, size_t> visibleRange() const;
    void rebuildCurrentPage();
    void setEditEnabled(bool enabled, bool alsoDelete);
    std::shared_ptr<ui::Label> pageLabel_;
    std::shared_ptr<ui::ScrollView> photoScrollView_;
    std::set<std::shared_ptr<PhotosView>> visible_, recycled_;
    std::shared_ptr<ui::View> bottomBar_;
    std::shared_ptr<ui::Button> editButton_, delButton_, backButton_;
    fd::ObserverToken kickout_;
};
