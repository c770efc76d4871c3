/*
 * Shows one picture that can be zoomed, from its first growth to its closing. setPhoto leads to
 * showImage: a first showing starts at the thumbnail's place, grows in adjustFrame and then calls
 * photoStartLoad, while other pages call photoStartLoad at once. adjustFrame sets the fitted size
 * that also serves as the lowest zoom. A single tap ends in hide, which tells the delegate before
 * the shrink and again after it.
 */
#include "pictures/VzPhotoView.h"

#include "foundation/Clock.h"
#include "foundation/DelayedCall.h"
#include "pictures/PictureZoom.h"
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

// Compares the last three characters as they stand, so an address ending in GIF does not match.
bool endsWithGif(const std::string& url) { return url.size() >= 3 && url.compare(url.size() - 3, 3, "gif") == 0; }

}  // namespace

VzPhotoView::VzPhotoView(const ui::Rect& frame) : ui::ScrollView(frame) {
    imageView_ = PictureZoom::setUpPage(*this);
    auto single = std::make_shared<ui::TapGestureRecognizer>();
    single->addAction([this](ui::GestureRecognizer& g) {
        if (g.state() == ui::GestureState::Ended) handleSingleTap();
    });
    addGestureRecognizer(single);
    PictureZoom::addDoubleTap(*this, [this](ui::Point p) { handleDoubleTap(p); });
}

VzPhotoView::~VzPhotoView() {
    fd::cancelPreviousPerformRequests(this);
    if (download_) ImageDownloader::shared().cancel(download_);
}

void VzPhotoView::setPhoto(std::shared_ptr<VzPhoto> photo) {
    photo_ = std::move(photo);
    showImage();
}

void VzPhotoView::showImage() {
    if (!photo_) return;
    if (photo_->firstShow) {
        imageView_->setImage(photo_->placeholder());
        // Without a placeholder, adjustFrame returns early and firstShow stays set, so the growth
        // waits for this download.
        if (!photo_->url.empty() && !endsWithGif(photo_->url)) {
            std::weak_ptr<VzPhotoView> weak = std::static_pointer_cast<VzPhotoView>(sharedSelf());
            download_ = ImageDownloader::shared().load(photo_->url, {}, [weak](std::shared_ptr<ui::Image> image) {
                auto self = weak.lock();
                if (!self) return;
                self->download_ = 0;
                if (image) self->imageView_->setImage(image);
                self->adjustFrame();
            });
        }
    } else {
        photoStartLoad();
    }
    adjustFrame();
}

void VzPhotoView::photoStartLoad() {
    if (photo_->image) {
        setScrollEnabled(true);
        imageView_->setImage(photo_->image);
        // Zoom limits follow the picture shown, not the thumbnail it grew from.
        adjustFrame();
        return;
    }
    setScrollEnabled(false);
    if (!loading_) loading_ = ui::make<VzPhotoLoadingView>();
    loading_->showLoading();
    addSubview(loading_);
    std::weak_ptr<VzPhotoView> weak = std::static_pointer_cast<VzPhotoView>(sharedSelf());
    if (!imageView_->image()) imageView_->setImage(photo_->placeholder());
    download_ = ImageDownloader::shared().load(
        photo_->url,
        [weak](int64_t received, int64_t expected) {
            auto self = weak.lock();
            if (self && self->loading_ && received > 0.0001 && expected > 0)
                self->loading_->setProgress(static_cast<float>(received) / static_cast<float>(expected));
        },
        [weak](std::shared_ptr<ui::Image> image) {
            auto self = weak.lock();
            if (!self) return;
            self->download_ = 0;
            if (image) {
                self->setScrollEnabled(true);
                // Stored before the delegate is told, because the toolbar reads photo->image to
                // decide whether saving is possible.
                self->photo_->image = image;
                self->imageView_->setImage(image);
                if (self->loading_) self->loading_->removeFromSuperview();
                if (auto d = self->photoViewDelegate.lock()) d->photoViewImageFinishLoad(*self);
            } else if (self->loading_) {
                self->loading_->showFailure();
            }
            self->adjustFrame();
        });
}

void VzPhotoView::adjustFrame() {
    auto image = imageView_->image();
    if (!image) return;
    double w = bounds().size.width, h = bounds().size.height;
    double iw = image->size().width, ih = image->size().height;
    if (iw <= 0 || ih <= 0) return;
    // The smaller ratio fits the whole picture, enlarging small ones too. On a 400 x 800 page a
    // 1200 x 1200 picture gets 1/3, so it becomes 400 x 400 at y = 200.
    double s = std::min(w / iw, h / ih);
    minZoom_ = zoom_ = s;
    setContentSize({0, ih * s});
    double fw = iw * s, fh = ih * s;
    ui::Rect fitted = fh < h ? ui::Rect{0, std::floor((h - fh) / 2), fw, fh}
                             : ui::Rect{fw < w ? std::floor((w - fw) / 2) : 0, 0, fw, fh};
    if (photo_ && photo_->firstShow) {
        // Cleared before the animation, so the growth runs once and later calls set the fitted
        // frame directly.
        photo_->firstShow = false;
        if (auto src = photo_->srcImageView()) imageView_->setFrame(src->convertRectTo(src->bounds(), nullptr));
        std::weak_ptr<VzPhotoView> weak = std::static_pointer_cast<VzPhotoView>(sharedSelf());
        ui::View::animate(kGrowDuration, [this, fitted] { imageView_->setFrame(fitted); },
                          [weak](bool) { if (auto self = weak.lock()) self->photoStartLoad(); });
        return;
    }
    imageView_->setFrame(fitted);
}

void VzPhotoView::applyZoom(double zoom, ui::Point offset, bool animated) {
    // A small picture may need more than 4 to fit, for example 8 for one 50 x 50 on a 400 x 800
    // page; the max keeps the upper bound from falling below the lower, which std::clamp requires.
    zoom_ = std::clamp(zoom, minZoom_, std::max(minZoom_, kMaximumZoom));
    PictureZoom::show(*this, *imageView_, zoom_, offset, animated);
}

void VzPhotoView::handleSingleTap() {
    // Each tap of a double tap arrives here too: the double tap keeps the browser open.
    if (fd::clock().now() - lastDoubleTap_ < 0.3) return;
    doubleTap_ = false;
    fd::cancelPreviousPerformRequests(this);
    std::weak_ptr<VzPhotoView> weak = std::static_pointer_cast<VzPhotoView>(sharedSelf());
    // Closing waits 0.2 seconds so that a second tap can cancel it: handleDoubleTap drops the
    // pending call and sets doubleTap_.
    fd::performAfterDelay(this, 0.2, [weak] {
        auto self = weak.lock();
        if (self && !self->doubleTap_) self->hide();
    });
}

void VzPhotoView::handleDoubleTap(ui::Point pointInPage) {
    doubleTap_ = true;
    lastDoubleTap_ = fd::clock().now();
    fd::cancelPreviousPerformRequests(this);
    if (!imageView_->image()) return;
    if (std::abs(zoom_ - kMaximumZoom) < 1e-9) {
        setContentOffset({0, 0});
        ui::View::animate(0.3, [this] { adjustFrame(); });
        return;
    }
    auto p = PictureZoom::tapOnPicture(*this, *imageView_, pointInPage, zoom_, minZoom_);
    if (!p) return;
    // At zoom 4 a 400 x 800 page shows 100 x 200 of the picture. A tap at (100, 150) gives offset
    // (200, 200), which puts that point, at (400, 600) when enlarged, in the middle of the page.
    double w = bounds().size.width / kMaximumZoom, h = bounds().size.height / kMaximumZoom;
    applyZoom(kMaximumZoom, {(p->x - w / 2) * kMaximumZoom, (p->y - h / 2) * kMaximumZoom}, true);
}

void VzPhotoView::hide() {
    // A tap and the close notification can both ask to hide; the flag lets the first one win, so
    // the delegate hears one ending.
    if (hiding_) return;
    hiding_ = true;
    fd::cancelPreviousPerformRequests(this);
    if (loading_) loading_->removeFromSuperview();
    setContentOffset({0, 0});
    auto src = photo_ ? photo_->srcImageView() : nullptr;
    std::weak_ptr<VzPhotoView> weak = std::static_pointer_cast<VzPhotoView>(sharedSelf());
    if (src && src->clipsToBounds()) {
        // Midway through the 0.25 second shrink the picture is swapped for the snapshot, which
        // already has the thumbnail's crop. The earlier cancel has to come first, since it would
        // drop this call too.
        fd::performAfterDelay(this, 0.15, [weak] {
            auto self = weak.lock();
            if (!self || !self->photo_ || !self->photo_->capture()) return;
            self->imageView_->setImage(self->photo_->capture());
            self->imageView_->setContentMode(ui::ContentMode::ScaleToFill);
        });
    }
    // With the thumbnail gone the target is the present frame, so the page closes without moving.
    ui::Rect target = src ? src->convertRectTo(src->bounds(), nullptr) : imageView_->frame();
    if (auto d = photoViewDelegate.lock()) d->photoViewSingleTap(*this);
    ui::View::animate(kShrinkDuration, [this, target] { imageView_->setFrame(target); }, [weak](bool) {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->photoViewDelegate.lock()) d->photoViewDidEndZoom(*self);
    });
}
