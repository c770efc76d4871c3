/*
 * Shows one thumbnail with its delete button and the marks of its upload state. Pictures arrive
 * ready-made or by URL; the URL path marks the item busy, shows a placeholder and returns to idle
 * when the download answers. setUpState decides which marks are visible, and taps are passed to a
 * weakly held delegate. At most one download token is kept, and it is cancelled on reload, on
 * delete and on destruction.
 */
#include "pictures/IMImageSelectBarItem.h"

#include "ui/Layer.h"

IMImageSelectBarItem::IMImageSelectBarItem(const ui::Rect& frame) : ui::View(frame) {
    double w = frame.size.width, h = frame.size.height;
    btnImage = ui::Button::withType(ui::ButtonType::System);
    // A 78 by 78 frame gives a 58 by 58 button at (10, 10). The triangle below then spans 35 to 68
    // both ways, flush with the button's bottom right corner.
    btnImage->setFrame({10, 10, w - 20, h - 20});
    btnImage->setBackgroundImage(ui::Image::named("OvPublishTabItemBg.png"));
    btnImage->setBackgroundImage(ui::Image::named("OvPublishTabItemBg.png"), ui::StateSelected);
    btnImage->layer().setCornerRadius(6);
    btnImage->setClipsToBounds(true);
    btnImage->addTarget(this, [this](ui::Control&) { btnPress(); }, ui::TouchUpInside);
    addSubview(btnImage);
    currImageView = ui::make<ui::ImageView>(btnImage->bounds());
    // The image covers the button, so it must not take touches or the button would get no taps.
    currImageView->setUserInteractionEnabled(false);
    btnImage->addSubview(currImageView);

    triImageView = ui::make<ui::ImageView>(ui::Rect{w - 43, h - 43, 33, 33});
    triImageView->setImage(ui::Image::named("OvPublishTri.png"));
    addSubview(triImageView);
    flagImageView = ui::make<ui::ImageView>(ui::Rect{w - 24, h - 28, 12, 13});
    flagImageView->setHidden(true);
    addSubview(flagImageView);
    upProgressView = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    upProgressView->setFrame({0, 0, 12, 12});
    // Item and button share a coordinate space here, as both the button and the spinner are
    // subviews of the item. The size is set first, since the centre is kept relative to it.
    upProgressView->setCenter(btnImage->center());
    upProgressView->setHidesWhenStopped(true);
    upProgressView->setHidden(true);
    addSubview(upProgressView);

    delView = ui::make<ui::View>(ui::Rect{w - 25, h - 25, 25, 25});
    delButton = ui::Button::withType(ui::ButtonType::Custom);
    delButton->setFrame({0, 0, 25, 25});
    delButton->setImage(ui::Image::named("DelPhoto"));
    delButton->setAccessibilityLabel("delete");
    delButton->addTarget(this, [this](ui::Control&) { deleteButtonPress(); }, ui::TouchUpInside);
    delView->addSubview(delButton);
    addSubview(delView);
    setUpState(Idle);
}

IMImageSelectBarItem::~IMImageSelectBarItem() { cancelCurrentImageLoad(); }

// Uploaded and Failed differ just in the flag image. A value outside the four states is stored
// too, but brings out the triangle alone and leaves flag and spinner as they were.
void IMImageSelectBarItem::setUpState(int state) {
    upState_ = state;
    switch (state) {
    case Uploaded:
    case Failed:
        triImageView->setHidden(false);
        flagImageView->setHidden(false);
        flagImageView->setImage(ui::Image::named(state == Uploaded ? "OvUpSuc.png" : "OvUpFail.png"));
        upProgressView->stopAnimating();
        upProgressView->setHidden(true);
        break;
    case Idle:
        triImageView->setHidden(true);
        flagImageView->setHidden(true);
        upProgressView->stopAnimating();
        upProgressView->setHidden(true);
        break;
    case Busy:
        triImageView->setHidden(true);
        flagImageView->setHidden(true);
        upProgressView->setHidden(false);
        upProgressView->startAnimating();
        break;
    default: triImageView->setHidden(false); break;
    }
}

void IMImageSelectBarItem::prepareImage(const std::shared_ptr<ui::Image>& image) { currImageView->setImage(image); }

void IMImageSelectBarItem::prepareImageWithUrl(const std::string& url) {
    // An earlier download is dropped first, so its late answer cannot replace the new picture.
    cancelCurrentImageLoad();
    setUpState(Busy);
    currImageView->setImage(ui::Image::named("OvPublishTabItemBg"));
    // The weak pointer lets the item go away while the download is running.
    std::weak_ptr<IMImageSelectBarItem> weak = std::static_pointer_cast<IMImageSelectBarItem>(sharedSelf());
    download_ = ImageDownloader::shared().load(url, {}, [weak](std::shared_ptr<ui::Image> image) {
        auto self = weak.lock();
        if (!self) return;
        self->download_ = 0;
        // A failed download keeps the placeholder, yet still ends the busy state and shows the
        // delete button, so the item can be removed.
        if (image) self->currImageView->setImage(image);
        self->setUpState(Idle);
        self->hiddenDelBtn(false);
    });
}

void IMImageSelectBarItem::cancelCurrentImageLoad() {
    // Token 0 means no download is pending, which makes repeated calls harmless.
    if (download_) ImageDownloader::shared().cancel(download_);
    download_ = 0;
}

void IMImageSelectBarItem::btnPress() {
    if (auto d = delegate.lock()) d->IMImageSelectBarItemClick(*this);
}

void IMImageSelectBarItem::deleteButtonPress() {
    // The download is stopped before the delegate hears of the tap, since the delegate may remove
    // the item.
    cancelCurrentImageLoad();
    if (auto d = delegate.lock()) d->IMImageSelectBarItemWillDelete(*this);
}
