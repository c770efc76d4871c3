/*
 * Builds and updates the picture editor's content view. showPhotoView creates the controls and
 * then fills in editImage through showEditPhoto, which ends in adjustFrame. Button taps go to the
 * weakly held delegate, and setIsEditPhoto tells the view that the picture has changed.
 */
#include "pictures/EditPhotoView.h"

#include "pictures/PictureScreenKit.h"

EditPhotoView::EditPhotoView(const ui::Rect& frame) : ui::View(frame) {
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::black());
}

void EditPhotoView::setIsEditPhoto(bool edited) {
    isEditPhoto_ = edited;
    // Before showPhotoView there is no button, so the value is just kept; showPhotoView applies it
    // once the button exists.
    if (!finishButton) return;
    finishButton->setEnabled(edited);
    if (edited) finishButton->setTitleColor(ui::Color::whiteColor());
}

void EditPhotoView::showPhotoView() {
    double w = bounds().size.width, h = bounds().size.height;
    titleLabel = PictureScreenKit::titleLabel("编辑图片", w);
    addSubview(titleLabel);
    auto call = [this](void (EditPhotoViewDelegate::*fn)()) {
        // The view owns the buttons and they hold these actions, so a strong capture would keep
        // them all alive in a cycle.
        return [weak = std::weak_ptr<EditPhotoView>(std::static_pointer_cast<EditPhotoView>(sharedSelf())), fn] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->editPhotoViewDelegate.lock()) ((*d).*fn)();
        };
    };
    // Margins of 15 on both sides and three equal gaps between four 44-point buttons.
    double step = (w - 30 - 176) / 3 + 44, y = h - 44 - 3;
    // At a width of 320, step is 114 / 3 + 44 = 82, so the buttons start at 15, 97, 179 and 261,
    // and the last ends at 305.
    cancelButton = PictureScreenKit::textButton("取消", {15, y, 44, 44}, call(&EditPhotoViewDelegate::cancelEditPhoto));
    rotateButton = PictureScreenKit::textButton("旋转", {15 + step, y, 44, 44}, call(&EditPhotoViewDelegate::rotationEditPhoto));
    smearButton = PictureScreenKit::textButton("涂抹", {15 + 2 * step, y, 44, 44}, call(&EditPhotoViewDelegate::smearEditPhoto));
    finishButton = PictureScreenKit::textButton("完成", {15 + 3 * step, y, 44, 44}, call(&EditPhotoViewDelegate::finishEditPhoto));
    finishButton->setTitleColor(ui::Color::gray());
    for (auto& b : {cancelButton, rotateButton, smearButton, finishButton}) addSubview(b);
    setIsEditPhoto(isEditPhoto_);
    editPhotoView = ui::make<ui::ImageView>();
    addSubview(editPhotoView);
    showEditPhoto();
}

void EditPhotoView::showEditPhoto() {
    if (!editPhotoView) return;
    editPhotoView->setImage(editImage ? editImage->photo : nullptr);
    adjustFrame();
}

void EditPhotoView::adjustFrame() {
    if (!editPhotoView) return;
    // scale keeps its earlier value when the fit yields nothing.
    if (auto fitted = PictureScreenKit::fitEditorPicture(*editPhotoView, bounds())) scale = *fitted;
}
