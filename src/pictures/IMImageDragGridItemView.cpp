/*
 * Shows one picture in a grid cell, taking it from the image server, a local file or raw bytes, as
 * the item's imageSource says. Local sources are read at once; remote ones go through a shared
 * downloader whose handle the cell keeps, so that a new item or the cell's end cancels the load.
 * The result of a download reaches loadDelegate in a later step on the main queue.
 */
#include "pictures/IMImageDragGridItemView.h"

#include "foundation/MainQueue.h"
#include "pictures/PictureFiles.h"
#include "storage/files/IMLocalFileManager.h"
#include "storage/memory/IMMemMgr.h"

IMImageDragGridItemView::IMImageDragGridItemView(const ui::Rect& frame) : IMDragGridItemView(frame) {
    isSwop = true;
    imageView_ = ui::make<ui::ImageView>();
    imageView_->setUserInteractionEnabled(true);
    imageView_->setClipsToBounds(true);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
    // A scenario waits for the picture by it.
    imageView_->setAccessibilityLabel("grid_picture");
    addSubview(imageView_);
    indicator_ = ui::make<ui::ActivityIndicatorView>(ui::ActivityIndicatorStyle::White);
    indicator_->setFrame({0, 0, 30, 30});
    indicator_->setHidesWhenStopped(true);
    addSubview(indicator_);
}

// A handle of 0 means that no load is running.
IMImageDragGridItemView::~IMImageDragGridItemView() {
    if (download_) ImageDownloader::shared().cancel(download_);
}

std::string IMImageDragGridItemView::documentsPath() { return IMLocalFileManager::imDocPath(); }

void IMImageDragGridItemView::layoutSubviews() {
    IMDragGridItemView::layoutSubviews();
    imageView_->setFrame(bounds());
    indicator_->setFrame(bounds());
}

void IMImageDragGridItemView::showLoading() {
    indicator_->setHidden(false);
    indicator_->startAnimating();
}

void IMImageDragGridItemView::hidenLoading() { indicator_->stopAnimating(); }

// Replaces the cell's item and picture. An item of another class, or a null one, leaves the
// picture as it is.
void IMImageDragGridItemView::setItemData(std::shared_ptr<IMDragGridItem> item) {
    IMDragGridItemView::setItemData(item);
    // Cancel first, or a late picture of the old item could replace that of the new one.
    if (download_) {
        ImageDownloader::shared().cancel(download_);
        download_ = 0;
    }
    auto image = std::dynamic_pointer_cast<IMImageDragGridItem>(item);
    if (image) {
        switch (image->imageSource) {
        // The item holds only a path, which is joined to the server address. This is the one
        // source that shows the spinner.
        case 1:
            showLoading();
            download(IMMemMgr::sharedInstance().randomImageServer() + image->sourceUrl);
            break;
        // These sources hold a path relative to the documents folder, read synchronously.
        case 2: case 3: case 5: case 6:
            imageView_->setImage(PictureFiles::readPicture(documentsPath(), image->sourceUrl));
            break;
        case 4:
            imageView_->setImage(ui::Image::fromData(std::vector<uint8_t>(image->imageData.begin(), image->imageData.end())));
            break;
        // Here photoUrl is used as the full address, with no server put in front.
        case 7:
            download(image->photo ? image->photo->photoUrl : "");
            break;
        default: break;
        }
    }
    setNeedsLayout();
}

// Starts a load and remembers its handle. The callback holds the cell weakly, so a running
// download does not keep a removed cell alive.
void IMImageDragGridItemView::download(const std::string& url) {
    std::weak_ptr<IMImageDragGridItemView> weak = std::static_pointer_cast<IMImageDragGridItemView>(sharedSelf());
    download_ = ImageDownloader::shared().load(url, {}, [weak](std::shared_ptr<ui::Image> picture) {
        auto self = weak.lock();
        if (!self) return;
        self->download_ = 0;
        // On failure the cell keeps what it showed before, and only the spinner stops.
        if (picture) self->imageView_->setImage(picture);
        self->hidenLoading();
        // The delegate is called from a later main queue turn, outside the downloader's callback.
        // The cell may be gone by then, so it is locked again, and only the success flag is
        // carried over.
        fd::dispatchMain([weak, ok = picture != nullptr] {
            auto view = weak.lock();
            if (!view) return;
            if (auto d = view->loadDelegate.lock()) {
                if (ok) d->imImageDragGridItemViewLoadComplete(*view);
                else d->imImageDragGridItemViewLoadFail(*view);
            }
        });
    });
}
