/*
 * Connects the edit view's buttons with rotating, the smear editor and leaving the screen, and
 * reports these steps to a weakly held delegate. Rotation replaces the photo pointer inside the
 * controller's MyPhoto, while a smear result replaces the content view's whole MyPhoto.
 * finishEditPhoto takes over the view's object before reporting; a confirmed cancel puts back the
 * pointer saved in viewDidLoad.
 */
#include "pictures/EditPhotoViewController.h"

#include "photos/ImageProcessing.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

void EditPhotoViewController::viewDidLoad() {
    // A separate MyPhoto keeps the starting picture pointer, because rotation replaces the one
    // inside editImage.
    oldPhotoData = std::make_shared<MyPhoto>();
    if (editImage) oldPhotoData->photo = editImage->photo;
    ui::Size screen = ui::Screen::main().size();
    contentView_ = ui::make<EditPhotoView>(ui::Rect{0, 0, screen.width, screen.height});
    contentView_->editPhotoViewDelegate = std::static_pointer_cast<EditPhotoViewController>(shared_from_this());
    contentView_->editImage = editImage;
    contentView_->showPhotoView();
    view()->addSubview(contentView_);
}

void EditPhotoViewController::rotationEditPhoto() {
    // Turning the shown picture makes quarter turns add up, on a smear result too; a 400 x 300
    // picture becomes 300 x 400, hence adjustFrame below.
    auto shown = contentView_->editPhotoView->image();
    auto turned = shown ? photos::ImageProcessing::rotateQuarterClockwise(*shown) : nullptr;
    if (editImage) editImage->photo = turned;
    contentView_->editPhotoView->setImage(turned);
    contentView_->adjustFrame();
    contentView_->setIsEditPhoto(true);
    if (auto d = editPhotoViewControllerDelegate.lock()) d->editPhotoViewRotationEditPhoto(editImage);
}

void EditPhotoViewController::smearEditPhoto() {
    auto smear = ui::make<SmearPhotoViewController>();
    // Taken from the view, so a second smear starts from the result of the first.
    smear->smearPhoto = contentView_->editImage;
    smear->smearPhotoViewControllerDelegate = std::static_pointer_cast<EditPhotoViewController>(shared_from_this());
    if (auto d = editPhotoViewControllerDelegate.lock()) d->editPhotoViewSmearEditPhoto(editImage);
    if (auto* nav = navigationController()) nav->pushViewController(smear, true);
}

void EditPhotoViewController::smearPhotoViewUpdateSmearPhoto(const std::shared_ptr<MyPhoto>& photo) {
    contentView_->editPhotoView->setImage(photo ? photo->photo : nullptr);
    contentView_->adjustFrame();
    // The controller's own editImage stays as it was until finishEditPhoto.
    contentView_->editImage = photo;
    contentView_->setIsEditPhoto(true);
}

void EditPhotoViewController::smearPhotoViewRecoverySmearPhoto(const std::shared_ptr<MyPhoto>& photo) {
    if (auto d = editPhotoViewControllerDelegate.lock()) d->editPhotoViewRecoveryEditPhoto(photo);
}

void EditPhotoViewController::finishEditPhoto() {
    editImage = contentView_->editImage;
    contentView_->setIsEditPhoto(true);
    if (auto d = editPhotoViewControllerDelegate.lock()) d->editPhotoViewUpdateEditPhoto(editImage);
    pop();
}

void EditPhotoViewController::cancelEditPhoto() {
    if (!contentView_->isEditPhoto()) return pop();
    // The alert may outlast this screen, so its callback holds the screen weakly.
    std::weak_ptr<EditPhotoViewController> weak = std::static_pointer_cast<EditPhotoViewController>(shared_from_this());
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "确定", "取消", "提示", "是否放弃当前操作图片?", [weak](int index, std::optional<std::string>) {
            auto self = weak.lock();
            if (!self) return;
            auto d = self->editPhotoViewControllerDelegate.lock();
            // Index 1 discards the edits; another answer reports the refusal and leaves the screen
            // open.
            if (index != 1) {
                if (d) d->editPhotoViewCancleCancleEditPhoto(self->editImage);
                return;
            }
            // Told before the old picture goes back into the same MyPhoto object, so the delegate
            // can still see the state from before the restore.
            if (d) d->editPhotoViewCancleOkEditPhoto(self->editImage);
            if (self->editImage) self->editImage->photo = self->oldPhotoData->photo;
            self->pop();
        });
}

void EditPhotoViewController::notifyUserKickout() {
    if (auto* nav = navigationController()) {
        auto top = nav->viewControllers().empty() ? nullptr : nav->viewControllers().back();
        // An open smear editor lies above this screen, so it is told before this screen's own pop.
        if (auto smear = std::dynamic_pointer_cast<SmearPhotoViewController>(top)) smear->notifyUserKickout();
    }
    pop();
}

void EditPhotoViewController::pop() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}
