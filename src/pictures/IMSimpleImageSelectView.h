/*
 * Declares the single picture slot and its delegate. The view is at once the delegate of its
 * action sheet and of its image picker, so choosing, picking and cancelling all come back to it
 * before its own delegate hears of them.
 */
#pragma once

#include "photos/ImagePickerController.h"
#include "pictures/IMImageSelectBarItem.h"
#include "ui/ActionSheet.h"

#include <memory>

class IMSimpleImageSelectView;

// Extends the bar item's delegate, so one object receives the deletion and the choice. The flag is
// true on cancel, with a null picture; when it is false the picture can still be null if it
// couldn't be decoded.
class IMSimpleImageSelectViewDelegate : public IMImageSelectBarItemDelegate {
public:
    // The chosen picture (nothing when cancelled).
    virtual void IMSimpleImageSelectViewSelimageCancel(IMSimpleImageSelectView&, std::shared_ptr<ui::Image>, bool) {}
};

// One picture of a form, from the camera or the photo library; empty it shows a camera icon.
class IMSimpleImageSelectView : public IMImageSelectBarItem,
                                public ui::ActionSheetDelegate,
                                public photos::ImagePickerControllerDelegate {
public:
    explicit IMSimpleImageSelectView(const ui::Rect& frame);
    std::string typeName() const override { return "IMSimpleImageSelectView"; }

    std::weak_ptr<IMSimpleImageSelectViewDelegate> selectDelegate;
    // The picker presented last; null until one has been presented, and kept after it is
    // dismissed.
    std::shared_ptr<photos::ImagePickerController> picker() const { return picker_; }

    void btnPress() override;
    void deleteButtonPress() override;
    void pickPhoto();
    void openCamera();

    void clickedButtonAtIndex(ui::ActionSheet&, int index) override;
    void imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController&, const photos::MediaInfo&) override;
    bool imagePickerControllerDidCancel(photos::ImagePickerController&) override;

private:
    // Shared by pickPhoto and openCamera, which differ in the source and in whether editing is
    // allowed.
    void present(photos::ImagePickerSourceType source, bool editing);
    std::shared_ptr<ui::ActionSheet> sheet_;
    std::shared_ptr<photos::ImagePickerController> picker_;
};
