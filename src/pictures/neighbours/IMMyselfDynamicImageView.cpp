/*
 * Shows one picture fitted and centred in its frame, with a loading indicator over it. setPhoto
 * leads to showImage, which uses the picture already in the record or downloads it, stores it in
 * the record and then lets adjustFrame place it.
 */
#include "pictures/neighbours/IMMyselfDynamicImageView.h"

#include "base/screen/ColorAdditions.h"

#include <algorithm>
#include <cmath>

IMMyselfDynamicImageView::IMMyselfDynamicImageView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#edeff1", 1));
    imageView_ = ui::make<ui::ImageView>();
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->setImage(ui::Image::named("myself_topbg"));
    addSubview(imageView_);
    const double w = frame.size.width, h = frame.size.height;
    loading_ = ui::make<UILoadingView>(ui::Rect{w / 2 - 25, h / 2 - 25, 50, 50});
    loading_->setHidden(true);
    loading_->setProgress(0.9);
    addSubview(loading_);
}

IMMyselfDynamicImageView::~IMMyselfDynamicImageView() {
    if (download_) ImageDownloader::shared().cancel(download_);
}

void IMMyselfDynamicImageView::setPhoto(std::shared_ptr<MyPhoto> photo) {
    photo_ = std::move(photo);
    showImage();
}

void IMMyselfDynamicImageView::showImage() {
    // A download for the previous photo is cancelled first, so that its late answer does not
    // replace the new picture.
    if (download_) ImageDownloader::shared().cancel(download_), download_ = 0;
    loading_->setHidden(false);
    if (photo_ && photo_->photo) {
        imageView_->setImage(photo_->photo);
        loading_->setHidden(true);
    } else {
        // No placeholder: the old picture goes while the new one loads.
        imageView_->setImage(nullptr);
        // Weak references keep the download from prolonging the life of the view, the record or
        // the image view.
        std::weak_ptr<IMMyselfDynamicImageView> weak = std::static_pointer_cast<IMMyselfDynamicImageView>(sharedSelf());
        std::weak_ptr<MyPhoto> record = photo_;
        std::weak_ptr<ui::ImageView> shown = imageView_;
        auto progress = [weak](int64_t received, int64_t expected) {
            auto self = weak.lock();
            if (self && expected > 0) self->loading_->setProgress(static_cast<double>(received) / expected);
        };
        download_ = ImageDownloader::shared().load(
            photo_ ? photo_->photoUrl : std::string(), progress,
            [weak, record, shown](std::shared_ptr<ui::Image> image) {
                auto view = shown.lock();
                if (view) view->setImage(image);
                // The picture goes into the record so that the next showImage finds it; a null
                // result leaves nothing there and the next call loads again.
                if (auto r = record.lock(); r && view) r->photo = view->image();
                auto self = weak.lock();
                if (!self) return;
                self->download_ = 0;
                self->loading_->setHidden(true);
                self->adjustFrame();
            });
    }
    // While a download runs there is no picture yet and this returns at once; the completion calls
    // it again.
    adjustFrame();
}

void IMMyselfDynamicImageView::adjustFrame() {
    auto image = imageView_->image();
    if (!image) return;
    const ui::Size picture = image->size();
    if (picture.width <= 0 || picture.height <= 0) return;
    const double W = bounds().width(), H = bounds().height();
    // For a 320 x 240 view, a 640 x 320 picture gets min(0.5, 0.75) = 0.5, so 320 x 160 at y = 40.
    const double scale = std::min(W / picture.width, H / picture.height);
    const double width = picture.width * scale, height = picture.height * scale;
    const double y = height < H ? std::floor(static_cast<float>(H - height) / 2.0f) : 0;
    const double x = width < W ? std::floor(static_cast<float>(W - width) / 2.0f) : 0;
    imageView_->setFrame(ui::Rect{x, y, width, height});
}
