/*
 * Builds a sheet of three buttons, slides it up over the window and turns each tap into one call
 * on the sheet's delegate. Button taps arrive through the button delegate, taps on the sheet
 * itself through a gesture recognizer, and both end in one of the three tap handlers. A handler
 * tells the delegate first and then starts the slide down, after which the sheet leaves the
 * window.
 */
#include "pictures/IMImageChooseOptionView.h"

#include "foundation/NotificationCenter.h"
#include "ui/Application.h"
#include "ui/GestureRecognizer.h"
#include "ui/Window.h"
#include "widgets/layout/LayoutElement.h"

namespace {

// The frame gives only the height of 45; left and right insets of 10 leave the width to the
// layout.
std::shared_ptr<IMImageChooseOptionButton> optionButton(const std::string& title, unsigned corners, double bottom) {
    auto button = ui::make<IMImageChooseOptionButton>(ui::Rect{0, 0, 0, 45});
    button->setTitle(title);
    button->setRoundingCorners(corners);
    LayoutElement::setLeft(*button, 10);
    LayoutElement::setRight(*button, 10);
    LayoutElement::setBottom(*button, bottom);
    LayoutElement::setIncludeInLayout(*button, true);
    return button;
}

}  // namespace

IMImageChooseOptionView::IMImageChooseOptionView() {
    setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.5));
    kickout_ = fd::NotificationCenter::defaultCenter().observe("im_dialog_close", nullptr,
                                                               [this](const auto&) { notifyUserKickout(); });
    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    tap->addAction([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Ended) cancelButtonTapHandler();
    });
    addGestureRecognizer(tap);
    // Bottom distances work out as 10, 63 and 108.5. Cancel ends at 10 + 45 = 55, so 8 stay free
    // below the photo button; that one ends at 108, and the 0.5 left under the camera button shows
    // as a hairline.
    double cancelBottom = 10, photoBottom = cancelBottom + 53, cameraBottom = photoBottom + 45 + 0.5;
    cancelButton = optionButton("取 消", CornerAll, cancelBottom);
    photoButton = optionButton("从相册选择", CornerBottomLeft | CornerBottomRight, photoBottom);
    cameraButton = optionButton("拍 照", CornerTopLeft | CornerTopRight, cameraBottom);
    for (auto& b : {cancelButton, photoButton, cameraButton}) addSubview(b);
}

// Runs from showView and not from the constructor, because the buttons' weak delegate needs a
// shared pointer to the sheet, which does not exist during construction.
void IMImageChooseOptionView::attach() {
    if (attached_) return;
    attached_ = true;
    auto self = std::static_pointer_cast<IMImageChooseOptionView>(sharedSelf());
    for (auto& b : {cancelButton, photoButton, cameraButton}) b->delegate = self;
}

void IMImageChooseOptionView::showView() {
    attach();
    auto window = ui::Application::shared().window();
    if (!window) return;
    window->addSubview(sharedSelf());
    ui::Rect b = window->bounds();
    // Start one window height below the window and lay out there, so that the animation moves
    // finished buttons and only the origin changes.
    setFrame(b.offsetBy(0, b.size.height));
    layoutIfNeeded();
    ui::View::animate(kSlideDuration, [this, b] { setFrame(b); });
}

void IMImageChooseOptionView::hidenView() {
    auto* parent = superview();
    // A sheet that is in no superview has nothing to hide, so a repeated call after removal does
    // nothing.
    if (!parent) return;
    parent->bringSubviewToFront(this);
    ui::Rect b = parent->bounds();
    // The completion holds the sheet strongly, as removal from the superview may drop the last
    // other owner.
    auto self = sharedSelf();
    ui::View::animate(kSlideDuration, [this, b] { setFrame(b.offsetBy(0, b.size.height)); },
                      [self](bool) { self->removeFromSuperview(); });
}

void IMImageChooseOptionView::imImageChooseOptionButtonOnTap(IMImageChooseOptionButton& button) {
    // Buttons are told apart by address; one that is neither camera nor photo counts as cancel.
    if (&button == cameraButton.get()) cameraButtonTapHandler();
    else if (&button == photoButton.get()) photoButtonTapHandler();
    else cancelButtonTapHandler();
}

void IMImageChooseOptionView::cancelButtonTapHandler() {
    if (auto d = delegate.lock()) d->chooseOptionViewCancelButtonOnTap(*this);
    hidenView();
}

void IMImageChooseOptionView::photoButtonTapHandler() {
    if (auto d = delegate.lock()) d->chooseOptionViewPhotoButtonOnTap(*this);
    hidenView();
}

void IMImageChooseOptionView::cameraButtonTapHandler() {
    if (auto d = delegate.lock()) d->chooseOptionViewCameraButtonOnTap(*this);
    hidenView();
}

void IMImageChooseOptionView::notifyUserKickout() { hidenView(); }
