/*
 * Runs one zoomable page. setPhoto shows a picture at once or starts a download, and adjustFrame
 * then works out the scale at which the picture fits, which becomes the lower limit for later
 * zooming. Zooming resizes the image view through PictureZoom and moves the content offset. A
 * double tap goes from handleDoubleTap through zoomRectForScaleWithCenter and zoomToRect to
 * applyZoom, or back to the fitted scale.
 */
#include "pictures/PhotosView.h"

#include "pictures/PictureZoom.h"
#include "ui/GestureRecognizer.h"

#include <algorithm>
#include <cmath>

PhotosView::PhotosView(const ui::Rect& frame) : ui::ScrollView(frame) {
    imageView_ = PictureZoom::setUpPage(*this);
    loadingView_ = ui::make<UILoadingView>(ui::Rect{0, 0, 50, 50});
    loadingView_->setProgress(0.9);
    loadingView_->setHidden(true);
    // Added after the picture view, so it is drawn on top of the picture.
    addSubview(loadingView_);
    PictureZoom::addDoubleTap(*this, [this](ui::Point p) { handleDoubleTap(p); });
}

// A zero token means nothing is running; the completion callback resets it, so a finished download
// is not cancelled here.
PhotosView::~PhotosView() {
    if (download_) ImageDownloader::shared().cancel(download_);
}

void PhotosView::setPhoto(std::shared_ptr<MyPhoto> photo) {
    photo_ = std::move(photo);
    loadingView_->setHidden(false);
    auto delegate = photosViewDelegate.lock();
    if (photo_ && photo_->photo) {
        if (delegate) delegate->photoViewWillAppearAndPhotoData(*this, photo_);
        imageView_->setImage(photo_->photo);
        loadingView_->setHidden(true);
    } else if (photo_) {
        if (delegate) delegate->photoViewStartLoadingPhotoAndPhotoData(*this, photo_);
        // The callbacks hold page and photo weakly, so a running download does not keep a
        // discarded page alive.
        std::weak_ptr<PhotosView> weak = std::static_pointer_cast<PhotosView>(sharedSelf());
        std::weak_ptr<MyPhoto> weakPhoto = photo_;
        download_ = ImageDownloader::shared().load(
            photo_->photoUrl,
            [weak](int64_t received, int64_t expected) {
                auto self = weak.lock();
                // The cast avoids integer division: 50 of 200 bytes gives 0.25. When the expected
                // size is unknown or zero the progress stays as it was.
                if (self && expected > 0) self->loadingView_->setProgress(static_cast<double>(received) / expected);
            },
            [weak, weakPhoto](std::shared_ptr<ui::Image> image) {
                auto self = weak.lock();
                if (!self) return;
                self->download_ = 0;
                if (image) self->imageView_->setImage(image);
                auto p = weakPhoto.lock();
                // With the picture stored in the photo, a later setPhoto takes the in-memory
                // branch and needs no download.
                if (p) p->photo = self->imageView_->image();
                self->loadingView_->setHidden(true);
                if (auto d = self->photosViewDelegate.lock(); d && p) d->photoViewLoadingCompletePhotoAndPhotoData(*self, p);
                self->adjustFrame();
            });
    }
    // Does nothing while a first download is pending, as there is no image yet; the completion
    // callback fits the picture again.
    adjustFrame();
}

// On a 320 x 568 page the usable height is 453. A 640 x 640 picture gets scale min(0.5, 0.708) =
// 0.5 and the frame (0, 131, 320, 320), where 131 is 65 + floor(133 / 2).
void PhotosView::adjustFrame() {
    auto image = imageView_->image();
    if (!image) return;
    double w = bounds().size.width, h = bounds().size.height;
    double iw = image->size().width, ih = image->size().height;
    if (iw <= 0 || ih <= 0) return;
    double usable = h - 45 - 50 - 20;
    double s = std::min(w / iw, usable / ih);
    maxZoom_ = kMaximumZoom;
    minZoom_ = s;
    zoom_ = s;
    // Zero width leaves the fitted picture nothing to scroll sideways.
    setContentSize({0, ih * s});
    double fw = iw * s, fh = ih * s;
    double x = fw < w ? std::floor(static_cast<float>((w - fw) / 2)) : 0;
    double y = fh < usable ? 65 + std::floor(static_cast<float>((usable - fh) / 2)) : 65;
    imageView_->setFrame({x, y, fw, fh});
}

void PhotosView::applyZoom(double zoom, ui::Point offset, bool animated) {
    // A small picture can fit at a scale above maxZoom_: 32 x 32 on a 320 x 568 page fits at 10.
    // The inner max then raises the upper limit to 10, since std::clamp needs ordered limits.
    zoom_ = std::clamp(zoom, minZoom_, std::max(minZoom_, maxZoom_));
    PictureZoom::show(*this, *imageView_, zoom_, offset, animated);
}

// Requests at or below the fitted scale end in adjustFrame instead of applyZoom, whose centring
// uses the whole page and ignores the bars.
void PhotosView::setZoomScale(double scale, bool animated) {
    if (std::abs(std::clamp(scale, minZoom_, std::max(minZoom_, maxZoom_)) - minZoom_) < 1e-9) {
        // Back at the fitted scale: the picture sits where fitting puts it.
        auto change = [this] {
            setContentOffset({0, 0});
            adjustFrame();
        };
        if (animated) ui::View::animate(0.3, change);
        else change();
        return;
    }
    applyZoom(scale, contentOffset(), animated);
}

// Takes the smaller ratio so that the whole rectangle fits. On a 320 x 568 page, a rectangle at
// (100, 50) of 160 x 200 gives min(2, 2.84) = 2 and the offset (200, 100), if the limits allow it.
void PhotosView::zoomToRect(const ui::Rect& rect, bool animated) {
    if (rect.size.width <= 0 || rect.size.height <= 0) return;
    double w = bounds().size.width, h = bounds().size.height;
    double zoom = std::clamp(std::min(w / rect.size.width, h / rect.size.height), minZoom_, std::max(minZoom_, maxZoom_));
    applyZoom(zoom, {rect.origin.x * zoom, rect.origin.y * zoom}, animated);
}

// The result may reach beyond the picture near an edge; PictureZoom::show later clamps the offset.
ui::Rect PhotosView::zoomRectForScaleWithCenter(double scale, ui::Point center) const {
    double w = bounds().size.width / scale, h = bounds().size.height / scale;
    return {center.x - w / 2, center.y - h / 2, w, h};
}

void PhotosView::handleDoubleTap(ui::Point pointInPage) {
    if (!imageView_->image()) return;
    // At the maximum scale a tap returns to the fitted one; from other scales it zooms in around
    // the tapped point.
    if (std::abs(zoom_ - maxZoom_) < 1e-9) {
        setZoomScale(minZoom_, true);
        return;
    }
    if (auto p = PictureZoom::tapOnPicture(*this, *imageView_, pointInPage, zoom_, minZoom_))
        zoomToRect(zoomRectForScaleWithCenter(maxZoom_, *p), true);
}

void PhotosView::centerScrollViewContents() { PictureZoom::centre(*this, *imageView_); }

void PhotosView::layoutSubviews() {
    ui::ScrollView::layoutSubviews();
    ui::Rect b = bounds();
    // The bounds origin follows the scroll offset, so adding it keeps the indicator in the middle
    // of what is visible.
    loadingView_->setCenter({b.origin.x + b.size.width / 2, b.origin.y + b.size.height / 2});
}
