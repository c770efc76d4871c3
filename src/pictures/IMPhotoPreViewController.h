/*
 * Declares the preview that lets photos be ticked while paging through them, and the delegate it
 * reports to. The preview shares the caller's list of ticks through a shared_ptr, so nothing has
 * to be copied back when it closes. Its limit, delegate and list are plain inputs from the owner,
 * while the bars and the tick box are made when the view loads.
 */
#pragma once

#include "pictures/IMPhotoAlbumBrowserBars.h"
#include "pictures/IMPhotoAlbumBrowserItem.h"
#include "pictures/PhotoBrowserViewController.h"
#include "ui/Button.h"
#include "widgets/checkbox/IMCheckBox.h"
#include "widgets/layout/Group.h"

#include <memory>
#include <vector>

class IMPhotoPreViewController;

// Empty default bodies make each callback optional.
class IMPhotoPreViewControllerDelegate {
public:
    virtual ~IMPhotoPreViewControllerDelegate() = default;
    virtual void photoPreViewControllerOnBack(IMPhotoPreViewController&) {}
    virtual void photoPreViewControllerCompleteButtonOnTouch(IMPhotoPreViewController&) {}
    virtual void photoPreViewControllerOnArriveMaxPhotoCountLimit(IMPhotoPreViewController&) {}
};

using AlbumSelection = std::vector<std::shared_ptr<IMPhotoAlbumBrowserItem>>;

// The album grid's photos one at a time, full screen, with a tick for the photo on screen
// and "完成"; it works on the grid's own list of ticks.
class IMPhotoPreViewController : public PhotoBrowserViewController, public IMCheckBoxDelegate {
public:
    std::string typeName() const override { return "IMPhotoPreViewController"; }

    // 0 means no limit; otherwise a new tick is refused once the list holds this many.
    size_t maxPhotoCount = 0;
    std::weak_ptr<IMPhotoPreViewControllerDelegate> preViewControllerDelegate;
    std::shared_ptr<AlbumSelection> selectedAssetsArray() const { return selected_; }
    void setSelectedAssetsArray(std::shared_ptr<AlbumSelection> selected);

    // The bars, the back button and the tick box are null until viewDidLoad has run.
    std::shared_ptr<Group> topView, bottomView;
    std::shared_ptr<ui::Button> leftButton;
    std::shared_ptr<IMCheckBox> selectedBox;  // the tick for the photo on screen
    std::shared_ptr<IMPhotoAlbumBrowserCompleteButton> completeButton();
    // Set by showPhotoViewAtIndex when a page is built for a photo that carries an album item, and
    // null before that. It is the item a touch on the tick box changes.
    std::shared_ptr<IMPhotoAlbumBrowserItem> currentImageItem;

    void viewDidLoad() override;
    void showPhotoViewAtIndex(size_t index) override;
    void checkBoxOnTouch(IMCheckBox&) override;
    void completeButtonTapHandler();
    void leftButtonOnTouchHandler();

private:
    void refreshCompleteButton();
    std::shared_ptr<AlbumSelection> selected_ = std::make_shared<AlbumSelection>();
    std::shared_ptr<IMPhotoAlbumBrowserCompleteButton> completeButton_;
};
