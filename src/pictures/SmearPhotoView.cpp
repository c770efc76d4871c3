/*
 * Lays out the smear editor and forwards its three buttons to the delegate. showSmearView builds
 * the controls once the view has a shared owner; showSmearPhoto then puts in the picture and
 * refits it, and can be called again whenever the photo changes.
 */
#include "pictures/SmearPhotoView.h"

#include "pictures/PictureScreenKit.h"

SmearPhotoView::SmearPhotoView(const ui::Rect& frame) : ui::View(frame) {
    setClipsToBounds(true);
    setBackgroundColor(ui::Color::black());
}

void SmearPhotoView::showSmearView() {
    double w = bounds().size.width, h = bounds().size.height;
    titleLabel = PictureScreenKit::titleLabel("照片涂抹", w);
    addSubview(titleLabel);
    auto call = [this](void (SmearPhotoViewDelegate::*fn)()) {
        // The buttons belong to this view, so the handler holds it weakly to avoid a cycle. The
        // delegate is looked up at the tap and may therefore be set after showSmearView.
        return [weak = std::weak_ptr<SmearPhotoView>(std::static_pointer_cast<SmearPhotoView>(sharedSelf())), fn] {
            auto self = weak.lock();
            if (!self) return;
            if (auto d = self->smearPhotoViewDelegate.lock()) ((*d).*fn)();
        };
    };
    backButton = PictureScreenKit::backButton({15, 20, 50, 45}, call(&SmearPhotoViewDelegate::returnSmearPhoto));
    addSubview(backButton);
    recoveryButton = PictureScreenKit::textButton("恢复", {15, h - 47, 44, 44}, call(&SmearPhotoViewDelegate::recoverySmearPhoto));
    addSubview(recoveryButton);
    finishButton = PictureScreenKit::textButton("完成", {w - 15 - 44, h - 47, 44, 44}, call(&SmearPhotoViewDelegate::finishSmearPhoto));
    addSubview(finishButton);
    smearPhotoView = ui::make<ui::ImageView>();
    addSubview(smearPhotoView);
    showSmearPhoto();
}

void SmearPhotoView::showSmearPhoto() {
    // There is no picture view until showSmearView has run.
    if (!smearPhotoView) return;
    smearPhotoView->setImage(smearPhoto ? smearPhoto->photo : nullptr);
    adjustFrame();
}

void SmearPhotoView::adjustFrame() {
    if (!smearPhotoView) return;
    // Without a fit the previous scale stays.
    if (auto fitted = PictureScreenKit::fitEditorPicture(*smearPhotoView, bounds())) scale = *fitted;
}
