#include "pictures/neighbours/IMMyselfDynamicImageView.h"

#include "base/screen/ColorAdditions.h"

IMMyselfDynamicImageView::IMMyselfDynamicImageView(const ui::Rect& frame) : ui::View(frame) {
    setBackgroundColor(ColorAdditions::colorWithStringColorAlpha("#edeff1", 1));
    imageView_ = ui::make<ui::ImageView>();
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(imageView_);
    loading_ = ui::make<UILoadingView>(ui::Rect{0, 0, 50, 50});
    loading_->setHidden(true);
    addSubview(loading_);
    setClipsToBounds(true);
}

IMMyselfDynamicImageView::~IMMyselfDynamicImageView() {
    if (download_) ImageDownloader::shared().cancel(download_);
}

void IMMyselfDynamicImageView::layoutSubviews() {
    imageView_->setFrame(bounds());
    loading_->setCenter({bounds().size.width / 2, bounds().size.height / 2});
}

void IMMyselfDynamicImageView::setPhoto(std::shared_ptr<MyPhoto> photo) {
    photo_ = std::move(photo);
    if (download_) ImageDownloader::shared().cancel(download_), download_ = 0;
    if (photo_ && photo_->photo) {
        imageView_->setImage(photo_->photo);
        loading_->setHidden(true);
        return;
    }
    imageView_->setImage(nullptr);
    if (!photo_) return;
    loading_->setProgress(0);
    loading_->setHidden(false);
    std::weak_ptr<IMMyselfDynamicImageView> weak = std::static_pointer_cast<IMMyselfDynamicImageView>(sharedSelf());
    std::weak_ptr<MyPhoto> record = photo_;
    auto progress = [weak](int64_t received, int64_t expected) {
        auto self = weak.lock();
        if (self && expected > 0) self->loading_->setProgress(static_cast<double>(received) / expected);
    };
    download_ = ImageDownloader::shared().load(photo_->photoUrl, progress, [weak, record](std::shared_ptr<ui::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        self->download_ = 0;
        self->loading_->setHidden(true);
        if (auto r = record.lock(); r && image) r->photo = image;
        self->imageView_->setImage(image);
    });
}
