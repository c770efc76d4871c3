/*
 * Runs a single picture slot: a press opens a sheet offering camera or library, and the choice
 * presents an image picker over the view controller that owns this view. A picked image is turned
 * upright, shown in the slot and passed to the delegate as a picture decoded from JPEG. Cancelling
 * reports to the same delegate callback with a flag, and deleting puts the slot back to its camera
 * icon.
 */
#include "pictures/IMSimpleImageSelectView.h"

#include "base/screen/ImageAdditions.h"
#include "base/screen/ViewAdditions.h"

namespace {
constexpr const char* kCameraIcon = "OvCameral_normalIcon.png";
}

// Starts in the empty state, camera icon and no delete button, which deleteButtonPress later
// restores.
IMSimpleImageSelectView::IMSimpleImageSelectView(const ui::Rect& frame) : IMImageSelectBarItem(frame) {
    setBackgroundColor(ui::Color::gray());
    currImageView->setImage(ui::Image::named(kCameraIcon));
    hiddenDelBtn(true);
}

void IMSimpleImageSelectView::btnPress() {
    auto self = std::static_pointer_cast<IMSimpleImageSelectView>(sharedSelf());
    sheet_ = ui::make<ui::ActionSheet>("", self, "取消", "拍照", std::vector<std::string>{"从相册选择"});
    sheet_->showInView(this);
}

void IMSimpleImageSelectView::clickedButtonAtIndex(ui::ActionSheet&, int index) {
    // The indexes follow the order of the sheet's two choices, camera then library; another index,
    // such as that of cancel, does nothing.
    if (index == 0) openCamera();
    else if (index == 1) pickPhoto();
}

void IMSimpleImageSelectView::present(photos::ImagePickerSourceType source, bool editing) {
    auto* owner = ViewAdditions::viewController(*this);
    // The picker needs a view controller to present it, so a view that has none leaves the press
    // without effect.
    if (!owner) return;
    picker_ = ui::make<photos::ImagePickerController>();
    picker_->sourceType = source;
    picker_->allowsEditing = editing;
    picker_->delegate = std::static_pointer_cast<IMSimpleImageSelectView>(sharedSelf());
    owner->presentViewController(picker_, true);
}

// Library pictures may be edited in the picker and camera pictures may not, which is why the
// result handler looks for an edited image first.
void IMSimpleImageSelectView::pickPhoto() { present(photos::ImagePickerSourceType::PhotoLibrary, true); }

void IMSimpleImageSelectView::openCamera() {
    // On a device without a camera this returns quietly and no picker is made.
    if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) return;
    present(photos::ImagePickerSourceType::Camera, false);
}

void IMSimpleImageSelectView::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& picker,
                                                                                const photos::MediaInfo& info) {
    // The user's edited version wins over the original when the picker supplies one.
    auto chosen = info.editedImage ? info.editedImage : info.originalImage;
    auto upright = ImageAdditions::fixOrientation(chosen);
    picker.dismissViewController(true);
    prepareImage(upright);
    hiddenDelBtn(false);
    // Stays null if there was no picture or it couldn't be encoded or decoded; the delegate is
    // called either way, with false for "not cancelled".
    std::shared_ptr<ui::Image> decoded;
    if (upright)
        if (auto jpeg = upright->jpegData(0.699999988f)) decoded = ui::Image::fromData(*jpeg);
    if (auto d = selectDelegate.lock()) d->IMSimpleImageSelectViewSelimageCancel(*this, decoded, false);
}

bool IMSimpleImageSelectView::imagePickerControllerDidCancel(photos::ImagePickerController& picker) {
    if (auto d = selectDelegate.lock()) d->IMSimpleImageSelectViewSelimageCancel(*this, nullptr, true);
    picker.dismissViewController(true);
    return true;
}

void IMSimpleImageSelectView::deleteButtonPress() {
    // The running load is cancelled before the icon is set, so that it doesn't replace the icon
    // afterwards.
    cancelCurrentImageLoad();
    currImageView->setImage(ui::Image::named(kCameraIcon));
    setUpState(Idle);
    hiddenDelBtn(true);
    if (auto d = selectDelegate.lock()) d->IMImageSelectBarItemWillDelete(*this);
}
