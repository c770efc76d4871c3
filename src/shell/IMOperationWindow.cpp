/*
 * Builds a full-screen pop-up around a downloaded picture and passes the user's choice to a
 * delegate. The window is laid out first with transparent content and stays off screen while the
 * picture loads. Once the picture arrives, the close button is placed to fit it, the delegate is
 * asked for permission, and only then is the window added and faded in. Closing or tapping removes
 * the window before the delegate hears of it.
 */
#include "shell/IMOperationWindow.h"

#include "widgets/ImageDownloader.h"
#include "ui/Button.h"
#include "ui/GestureRecognizer.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "widgets/overlay/OverlaySupport.h"

std::shared_ptr<IMOperationWindow> IMOperationWindow::initWithOperationDMWithDelegate(
    const IMOperatinDM& operation, std::weak_ptr<IMOperationWindowDelegate> delegate) {
    std::shared_ptr<IMOperationWindow> window(new IMOperationWindow());
    window->operationDM = operation;
    window->delegate = std::move(delegate);
    // build calls shared_from_this, which needs an owning shared_ptr, so this work cannot be done
    // in the constructor.
    window->build();
    return window;
}

void IMOperationWindow::build() {
    const auto bounds = OverlaySupport::screenBounds();
    setFrame(bounds);
    setBackgroundColor(OverlaySupport::dimColor(0.3));
    // The window owns the views and handlers that use this, so a strong capture would form a cycle
    // and the window would never be freed.
    std::weak_ptr<ui::View> weak = shared_from_this();
    auto self = [weak] { return std::static_pointer_cast<IMOperationWindow>(weak.lock()); };
    dialogClose_ = OverlaySupport::observeDialogClose([self] {
        if (auto s = self()) s->notifyUserKickout();
    });
    // On a 375 x 667 screen this gives a content view of 335 x 507.
    content_ = ui::make<ui::View>(ui::Rect{20, 90, bounds.size.width - 40, bounds.size.height - 90 - 70});
    content_->setAlpha(0);
    picture_ = ui::make<ui::ImageView>(ui::Rect{0, 0, content_->frame().size.width, content_->frame().size.height});
    picture_->setContentMode(ui::ContentMode::ScaleAspectFit);
    content_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer&) {
        if (auto s = self()) s->goToActivtyPage();
    }));
    close_ = ui::Button::withType(ui::ButtonType::Custom);
    close_->setImage(ui::Image::named("gift_close"));
    close_->setAccessibilityLabel("gift_close");
    close_->addTarget(this, [self](ui::Control&) {
        if (auto s = self()) s->closeActive();
    }, ui::TouchUpInside);
    content_->addSubview(picture_);
    content_->addSubview(close_);
    addSubview(content_);
}

// In a 335 x 507 content view a 300 x 300 picture is drawn 335 high, leaving 86 above it, so the
// button goes to (295, 96). A 300 x 600 picture is drawn 253.5 wide, leaving 40.75 at each side,
// so it goes to (254.25, 10).
ui::Point IMOperationWindow::closeButtonOrigin(double wc, double hc, double w, double h) {
    if (hc / h > wc / w)
        return {wc - 40, (hc - wc * h / w) / 2 + 10};
    return {wc - 40 - (wc - hc * w / h) / 2, 10};
}

void IMOperationWindow::showOperationWindow() {
    std::weak_ptr<ui::View> weak = shared_from_this();
    ImageDownloader::shared().load(operationDM.pic.value_or(""), nullptr, [weak](std::shared_ptr<ui::Image> image) {
        if (auto s = std::static_pointer_cast<IMOperationWindow>(weak.lock()))
            s->pictureLoaded(std::move(image));
    });
}

void IMOperationWindow::pictureLoaded(std::shared_ptr<ui::Image> image) {
    // Sizes near zero count as a failed load, which also keeps closeButtonOrigin from dividing by
    // zero.
    if (!image || image->size().width < 0.1 || image->size().height < 0.1) {
        if (auto d = delegate.lock())
            d->loadOperationActivityFail();
        return;
    }
    picture_->setImage(image);
    const auto size = content_->frame().size;
    const auto origin = closeButtonOrigin(size.width, size.height, image->size().width, image->size().height);
    close_->setFrame(ui::Rect{origin.x, origin.y, kCloseSize, kCloseSize});
    showActiveImage();
}

void IMOperationWindow::showActiveImage() {
    auto d = delegate.lock();
    if (!d || !d->willShowOperationActivity())
        return;
    OverlaySupport::addToApplicationWindow(shared_from_this());
    auto content = content_;
    std::weak_ptr<IMOperationWindowDelegate> weakDelegate = delegate;
    // The delegate is told when the fade ends, even if it was interrupted, since the flag is
    // ignored.
    ui::View::animate(kFadeDuration, [content] { content->setAlpha(1); }, [weakDelegate](bool) {
        if (auto d = weakDelegate.lock())
            d->didShowOperationActivity();
    });
}

void IMOperationWindow::goToActivtyPage() {
    // Removal may drop the last other owner, and the delegate member is still read afterwards.
    auto keep = shared_from_this();
    removeFromSuperview();
    if (auto d = delegate.lock())
        d->joinOperationActivity();
}

void IMOperationWindow::closeActive() {
    auto keep = shared_from_this();
    removeFromSuperview();
    if (auto d = delegate.lock())
        d->cancelOperationActivity();
}
