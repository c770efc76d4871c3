/*
 * Declares an embeddable picture chooser and the interface that tells its owner about added,
 * removed, updated and reordered pictures. The view is itself the delegate of the parts it
 * creates, so their events meet here and are passed on in terms of grid items. Construction takes
 * two steps, a constructor and then build, which make joins. Limits and items live in the grid,
 * and the accessors here only forward to it.
 */
#pragma once

#include "photos/ImagePickerController.h"
#include "pictures/IMAlbumViewControllerDelegate.h"
#include "pictures/IMImageChooseControlView.h"
#include "pictures/IMImageChooseOptionView.h"
#include "pictures/IMImageDragGridItemView.h"
#include "pictures/IMImageDragGridView.h"
#include "pictures/IMImageEditWithFilterViewCotroller.h"
#include "pictures/PhotoBrowserViewController.h"
#include "widgets/layout/Group.h"

#include <memory>

class IMImageChooseView;

// Every method but the destructor has an empty body, so an owner overrides only what it needs. The
// chooser holds its delegate weakly and skips the call when it is gone.
class IMImageChooseViewDelegate {
public:
    virtual ~IMImageChooseViewDelegate() = default;
    virtual void imageSelectViewControlViewSelectButtonOnTap(IMImageChooseView&) {}
    virtual void imageSelectViewAndAddItem(IMImageChooseView&, const std::shared_ptr<IMImageDragGridItem>&) {}
    // Called before the item leaves the grid, so the grid still counts it.
    virtual void imageSelectViewAndRemoveItem(IMImageChooseView&, const std::shared_ptr<IMDragGridItem>&) {}
    // Receives the replacement item only, before the cell shows it and before its userData is
    // filled in.
    virtual void imageSelectViewAndUpdateItem(IMImageChooseView&, const std::shared_ptr<IMImageDragGridItem>&) {}
    virtual void imageSelectViewAndEditImageAndIndexAndTarget(IMImageChooseView&, const std::shared_ptr<MyPhoto>&, size_t,
                                                              PhotoBrowserViewController&) {}
    virtual void imageSelectViewItemIndexChange(IMImageChooseView&) {}
    // Called after each measuring, also when the height is unchanged, so an owner can place
    // whatever lies below.
    virtual void imageSelectViewLayoutCompleteMeasuringSize(IMImageChooseView&, ui::Size) {}
    virtual void imageSelectViewAndIMImageDragGridItemViewLoadComplete(IMImageChooseView&, IMImageDragGridItemView&) {}
    virtual void imageSelectViewAndIMImageDragGridItemViewLoadFail(IMImageChooseView&, IMImageDragGridItemView&) {}
};

// The picture chooser a form embeds: pictures from the camera and the album in a grid of
// thumbnails the user reorders by dragging, the browser to look at, edit or delete them, and
// files for what it takes or edits. Make it with `IMImageChooseView::make<T>(frame)`.
class IMImageChooseView : public Group,
                          public IMImageChooseOptionViewDelegate,
                          public IMAlbumViewControllerDelegate,
                          public IMDragGridViewDelegate,
                          public IMImageDragGridViewDelegate,
                          public PhotoBrowserViewControllerDelegate,
                          public IMImageChooseControlViewDelegate,
                          public photos::ImagePickerControllerDelegate,
                          public IMImageDragGridItemViewLoadDelegate,
                          public IMImageEditWithFilterViewCotrollerDelegate {
public:
    // The way to create the view or a subclass. Calling build on a finished T lets it use weakSelf
    // and reach T's overrides of the create methods; a view made with the constructor alone has no
    // control view and a grid without delegates.
    template <class T = IMImageChooseView>
    static std::shared_ptr<T> make(const ui::Rect& frame) {
        auto view = ui::make<T>(frame);
        view->build();
        return view;
    }
    explicit IMImageChooseView(const ui::Rect& frame);
    std::string typeName() const override { return "IMImageChooseView"; }

    std::weak_ptr<IMImageChooseViewDelegate> delegate;
    // Decides which picker opens for photos, whether a taken picture goes through the filter
    // editor, and whether the browser hides its edit button.
    unsigned imageChooseViewType = 0;  // 0 a list of pictures, 1 one filtered and uploaded picture
    bool usePTEditor = false;
    // Copied from the grid after each layout, so it lags behind a picture just added until the
    // grid has laid out again. The number of free places offered to the album picker is worked out
    // from it.
    long currentImageCount = 0;
    // The system picker opened last. It is kept while the filter editor runs on top of it, because
    // finishImageEditWith has to dismiss it.
    std::shared_ptr<photos::ImagePickerController> picker;

    // The limit is stored in the grid alone; 0 means as many as the user likes.
    size_t maxImageCount() const { return dragGridView_->maxPhotoCount; }
    void setMaxImageCount(size_t count) { dragGridView_->maxPhotoCount = count; }
    std::shared_ptr<IMImageDragGridView> imageListView() const { return dragGridView_; }
    std::shared_ptr<IMImageChooseControlView> selectControlGroup() const { return selectControlGroup_; }
    void showControlView(bool show);
    void showPhotoOptionView();
    void setBackgroundColor(std::optional<ui::Color> color);
    void localPhoto();
    void takePhoto();

    // Override to supply another control view. It is called once, from build, before the view is
    // added.
    virtual std::shared_ptr<IMImageChooseControlView> imImageChooseViewCreateControlView();
    // Override to supply another sheet. It is called anew for each showing, so the result should
    // be a fresh sheet; its delegate is set afterwards.
    virtual std::shared_ptr<IMImageChooseOptionView> imImageChooseViewCreateOptionView();
    std::shared_ptr<IMDragGridItemView> createItemViewWithItem(const std::shared_ptr<IMDragGridItem>& item) override;
    // Also decides after each layout whether the add button, the control view or neither is
    // offered.
    void layoutItemViewsComplete(IMDragGridView& grid) override;
    void chooseOptionViewPhotoButtonOnTap(IMImageChooseOptionView&) override;
    void chooseOptionViewCameraButtonOnTap(IMImageChooseOptionView&) override;

    // Album picker
    void photoBrowserSelectCompleteAndSelectedAssets(IMAlbumViewController&,
                                                     const std::vector<std::shared_ptr<IMPhotoItem>>& items) override;
    void photoBrowserSelectCancel(IMAlbumViewController&) override;
    void arriveMaxPhotoCountLimit(IMAlbumViewController&) override;
    void accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string&, long code) override;
    // Grid
    void dragGridViewItemIndexChange(IMDragGridView&) override;
    void gridItemViewOnTap(IMDragGridItemView& view) override;
    void addButtonOnTap(IMImageDragGridView&) override;
    void layoutCompleteMeasuringSize(ui::Size size) override;
    void imImageDragGridItemViewLoadComplete(IMImageDragGridItemView& view) override;
    void imImageDragGridItemViewLoadFail(IMImageDragGridItemView& view) override;
    // Browser
    void photoEditBrowserRemovePhotoAndIndex(const std::shared_ptr<MyPhoto>& photo, size_t index) override;
    // Only the photo's own userPhotoData leads back to the cell; the index is ignored, here as in
    // the removal.
    void photoEditBrowserUpdatePhotosAndIndex(const std::shared_ptr<MyPhoto>& photo, size_t index) override;
    void photoEditBrowserEditPhotosAndIndexAndTarget(const std::shared_ptr<MyPhoto>& photo, size_t index,
                                                     PhotoBrowserViewController& browser) override;
    // Control view, system picker, filter editor
    void imImageChooseControlViewSelectButtonOnTap() override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                            const photos::MediaInfo& info) override;
    void finishImageEditWith(const std::shared_ptr<MyPhoto>& photo) override;

protected:
    // Must run exactly once, after a shared pointer owns the view. A second run would add another
    // control view and separator.
    void build();
    ui::ViewController* owner() const;

private:
    void openAlbumPicker();
    void openSystemPicker(photos::ImagePickerSourceType source);
    void saveEditedToLibrary(const std::shared_ptr<ui::Image>& image, const std::shared_ptr<IMImageDragGridItem>& item);
    // Handed to pickers, sheets and cells, so that none of them keeps the chooser alive.
    std::weak_ptr<IMImageChooseView> weakSelf();
    // Created in the constructor and not replaced, which is why the accessors use it without a
    // check.
    std::shared_ptr<IMImageDragGridView> dragGridView_;
    // Empty until build, so code that may run earlier has to test it.
    std::shared_ptr<IMImageChooseControlView> selectControlGroup_;
    std::shared_ptr<ui::View> separator_;
    // Holds the album picker opened last; the next one replaces it.
    std::shared_ptr<ui::ViewController> albumPicker_;
};
