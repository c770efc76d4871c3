/*
 * Lets a finger pixellate parts of a photo. Each touch blends a disc from a fully pixellated copy
 * into the working picture, which is shown at once and becomes the input of the next disc. The
 * MyPhoto object is not written until the user finishes, so recovery can go back to its picture.
 */
#include "pictures/SmearPhotoViewController.h"

#include "photos/ImageProcessing.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

void SmearPhotoViewController::viewDidLoad() {
    ui::Size screen = ui::Screen::main().size();
    contentView_ = ui::make<SmearPhotoView>(ui::Rect{0, 0, screen.width, screen.height});
    // Must precede showSmearView, which ends by drawing this photo and computing the scale.
    contentView_->smearPhoto = smearPhoto;
    contentView_->showSmearView();
    view()->addSubview(contentView_);
    contentView_->smearPhotoViewDelegate =
        std::static_pointer_cast<SmearPhotoViewController>(shared_from_this());
    initSmearPhoto();
}

void SmearPhotoViewController::initSmearPhoto() {
    sizeBrush = 10.0;
    inputImage_ = smearPhoto ? smearPhoto->photo : nullptr;
    // Made once from the starting picture, not from the smeared one, so going over a spot again
    // does not pixellate it further.
    fullPixellatedImage_ = inputImage_ ? photos::ImageProcessing::pixellate(*inputImage_) : nullptr;
}

void SmearPhotoViewController::smearPhotoAt(ui::Point p) {
    // Without a fitted picture the scale is 0 and the divisions below would have no meaning.
    if (!inputImage_ || !fullPixellatedImage_ || !contentView_ || contentView_->scale <= 0) return;
    double s = contentView_->scale;
    // Picture points to stored pixels: the radius stays 10 screen points whatever the fit.
    double px = inputImage_->scale();
    // With a fit of 0.5 and an image scale of 2, the radius is 10 / 0.5 * 2 = 40 pixels, and a
    // touch at (100, 50) lands on pixel (400, 200).
    float r0 = static_cast<float>(sizeBrush / s * px);
    auto result = photos::ImageProcessing::blendDisc(*fullPixellatedImage_, *inputImage_,
                                                     {p.x / s * px, p.y / s * px}, r0, r0 + 1.0f);
    if (!result) return;
    contentView_->smearPhotoView->setImage(result);
    inputImage_ = result;
}

void SmearPhotoViewController::touchesBegan(const ui::Touch& t) {
    if (!contentView_) return;
    ui::Point p = t.locationIn(contentView_->smearPhotoView.get());
    currentTouchLocation_ = p;
    smearPhotoAt(p);
    // Drops a magnifier left from an earlier touch, so that no second one stays on screen.
    if (magnifier_) magnifier_->removeFromSuperview();
    magnifier_ = ui::make<MagnifierView>();
    magnifier_->viewToMagnify = contentView_->smearPhotoView;
    magnifier_->setTouchPoint(p);
    contentView_->addSubview(magnifier_);
}

void SmearPhotoViewController::touchesMoved(const ui::Touch& t) {
    if (!contentView_) return;
    ui::Point p = t.locationIn(contentView_->smearPhotoView.get());
    // The previous point starts at (0, 0): the first move after opening repeats the touch-down point.
    if (previousTouchLocation_.x != 0 || previousTouchLocation_.y != 0) currentTouchLocation_ = p;
    smearPhotoAt(currentTouchLocation_);
    if (magnifier_) magnifier_->setTouchPoint(currentTouchLocation_);
    // The end of a touch does not reset this, so later strokes follow the finger from their first
    // move.
    previousTouchLocation_ = p;
}

void SmearPhotoViewController::touchesEnded(const ui::Touch&) {
    if (magnifier_) magnifier_->removeFromSuperview();
    magnifier_.reset();
}

void SmearPhotoViewController::touchesCancelled(const ui::Touch& t) { touchesEnded(t); }

void SmearPhotoViewController::returnSmearPhoto() { pop(); }

void SmearPhotoViewController::recoverySmearPhoto() {
    contentView_->smearPhoto = smearPhoto;
    contentView_->showSmearPhoto();
    // Both working images must be rebuilt too, or the next touch would bring the old smears back.
    initSmearPhoto();
    if (auto d = smearPhotoViewControllerDelegate.lock()) d->smearPhotoViewRecoverySmearPhoto(smearPhoto);
}

void SmearPhotoViewController::finishSmearPhoto() {
    // When a photo was given, its own object is changed in place, so other holders of it see the
    // new picture; a new one is made only when there was none.
    auto photo = contentView_->smearPhoto ? contentView_->smearPhoto : std::make_shared<MyPhoto>();
    photo->photo = contentView_->smearPhotoView->image();
    smearPhoto = photo;
    if (auto d = smearPhotoViewControllerDelegate.lock()) d->smearPhotoViewUpdateSmearPhoto(smearPhoto);
    pop();
}

void SmearPhotoViewController::notifyUserKickout() { pop(); }

void SmearPhotoViewController::pop() {
    if (auto* nav = navigationController()) nav->popViewController(true);
}
