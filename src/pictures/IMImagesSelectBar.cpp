/*
 * Keeps the row of pictures chosen for a post and lets the user add, view and delete them.
 * Pictures come from the camera, the album picker or a restored list, and go through
 * addImageIsByUserOperate, which fills two parallel arrays: imgArray_ holds the records,
 * itemArray_ the thumbnails. The same index must mean the same picture in both, so a change to one
 * needs the matching change to the other. After a change, switchEmptyState picks the empty or
 * filled look and refresh lays the row out; the delegate hears of results, failures, taps and
 * deletions.
 */
#include "pictures/IMImagesSelectBar.h"

#include "base/DataAdditions.h"
#include "base/screen/FontAdditions.h"
#include "base/screen/ImageAdditions.h"
#include "base/screen/ViewAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "pictures/VzPhotoBrowser.h"
#include "storage/files/IMLocalFileManager.h"
#include "ui/Application.h"
#include "ui/Screen.h"
#include "widgets/buttons/IMButtons.h"

#include <algorithm>
#include <cmath>

namespace {

// The tag mirrors the source on the thumbnail, so removeAllImage can find album items without
// their records. Sources not listed, such as Remote, get 0.
int itemTagFor(int32_t source) {
    switch (source) {
    case IMUploadableImage::Album: return 101;
    case IMUploadableImage::Camera: return 100;
    case IMUploadableImage::RestoredAlbum: return 102;
    default: return 0;
    }
}

}  // namespace

IMImagesSelectBar::IMImagesSelectBar(const ui::Rect& frame) : ui::View(frame) {
    double w = ui::Screen::main().size().width;
    imgScrollView = ui::make<ui::ScrollView>(ui::Rect{0, 10, w, kSlot});
    imgScrollView->setPagingEnabled(true);
    imgScrollView->showsHorizontalScrollIndicator = false;
    imgScrollView->showsVerticalScrollIndicator = false;
    imgScrollView->scrollsToTop = false;
    imgScrollView->setBackgroundColor(ui::Color::clear());
    addSubview(imgScrollView);

    addImageBtn = ui::Button::withType(ui::ButtonType::Custom);
    addImageBtn->setFrame({16, 10, 52, 52});
    addImageBtn->setBackgroundImage(ui::Image::named("AddImageIcon.png"));
    addImageBtn->setTag(1001);
    addImageBtn->setHidden(true);
    addImageBtn->setAccessibilityLabel("add");
    addImageBtn->addTarget(this, [this](ui::Control&) { showSourceSheet(); }, ui::TouchUpInside);
    imgScrollView->addSubview(addImageBtn);

    pictureButtonView = ui::make<ui::View>(ui::Rect{0, 0, w, 111});
    auto imageButton = ui::make<IMImageButton>();
    imageButton->setImgFont(FontAdditions::imNormalBoldFont());
    imageButton->deltaRangeValue = 8;
    pictureButton = imageButton;
    pictureButton->setFrame({(w - 72) / 2, 10, 72, 72});
    pictureButton->setImage(ui::Image::named("Publish_icon.png"));
    pictureButton->setTitle(fd::Bundle::main().localizedString("添加照片", ""));
    pictureButton->setTitleColor(ui::Color::whiteColor());
    pictureButton->setAccessibilityLabel("添加照片");
    pictureButton->addTarget(this, [this](ui::Control&) { showSourceSheet(); }, ui::TouchUpInside);
    pictureButtonView->addSubview(pictureButton);
    addSubview(pictureButtonView);

    pageCtr = ui::make<ui::PageControl>(ui::Rect{0, frame.size.height - 12, frame.size.width, 12});
    pageCtr->setBackgroundColor(ui::Color::clear());
    pageCtr->currentPageIndicatorTintColor = ui::Color::rgba(0, 0, 1);
    pageCtr->hidesForSinglePage = true;
    pageCtr->setUserInteractionEnabled(false);
    addSubview(pageCtr);

    setBackgroundColor(ui::Color::gray());
    // The notification closes an open camera without animation; picker is null until the camera
    // has been used.
    kickout_ = fd::NotificationCenter::defaultCenter().observe("im_dialog_close", nullptr, [this](const auto&) {
        if (picker) picker->dismissViewController(false);
    });
    // Both calls touch the views built above, so they have to come last.
    switchEmptyState();
    refresh();
}

void IMImagesSelectBar::layoutSubviews() {
    // The constructor runs before a shared pointer owns the bar, so the scroll delegate is set at
    // layout, and again only if it has expired.
    if (imgScrollView->delegate.expired())
        imgScrollView->delegate = std::static_pointer_cast<IMImagesSelectBar>(sharedSelf());
    pageCtr->setFrame({0, bounds().size.height - 12, bounds().size.width, 12});
}

// Either the large add button or the scrolling row is visible, never both.
void IMImagesSelectBar::switchEmptyState() {
    pictureButtonView->setHidden(!itemArray_.empty());
    imgScrollView->setHidden(itemArray_.empty());
}

// Lays out four slots to a screen width. While there is room, f is 1 and the add button takes slot
// 0, pushing the thumbnails one slot to the right; a full bar hides the button and f becomes 0.
void IMImagesSelectBar::refresh() {
    double w = ui::Screen::main().size().width;
    // A negative imageNumber counts as 0, which avoids a huge value in the unsigned cast.
    size_t n = imgArray_.size(), m = static_cast<size_t>(std::max(0, imageNumber));
    size_t f = n < m ? 1 : 0;
    addImageBtn->setHidden(n >= m);
    // With w = 320 and 5 pictures below the limit, 6 slots give 6 * 320 * 0.25 = 480. A row
    // shorter than the screen is widened to w.
    double width = std::trunc((n + f) * w * 0.25);
    imgScrollView->setContentSize({width <= w ? w : width, kSlot});
    imgScrollView->setContentOffset({0, 0});
    for (size_t i = 0; i < itemArray_.size(); ++i) {
        size_t k = i + f;
        // Slots are 78 apart within a page and start 6 points in. With w = 320, slot 5 is the
        // second on page 1: 320 + 78 + 6 = 404.
        itemArray_[i]->setFrame({std::trunc((k / 4) * w + (k % 4) * 78 + 6), 0, kSlot, kSlot});
    }
    // Rounds up, so 6 slots need 6 / 4 = 1 page plus 1 for the remainder.
    pageCtr->setNumberOfPages(static_cast<int>((n + f) / 4 + ((n + f) % 4 ? 1 : 0)));
}

void IMImagesSelectBar::scrollViewDidScroll(ui::ScrollView& scroll) {
    double w = scroll.bounds().size.width, x = scroll.contentOffset().x;
    if (w <= 0) return;
    // Rounds up, because a partly filled last page cannot scroll a full width. With 480 points of
    // content in a 320-point view the offset ends at 160, which still has to select page 1.
    int page = static_cast<int>(x / w) + (static_cast<long>(x) % static_cast<long>(w) ? 1 : 0);
    pageCtr->setCurrentPage(page);
}

// The single way in for a picture. A null image is ignored, and a full bar logs and returns
// without telling the caller.
void IMImagesSelectBar::addImageIsByUserOperate(const std::shared_ptr<IMUploadableImage>& image, bool byUser) {
    if (!image) return;
    if (static_cast<int32_t>(imgArray_.size()) >= imageNumber) {
        FD_LOG("%s", "the picture bar is full");
        return;
    }
    // Record and thumbnail both go to the front, so the indexes stay paired. Adding A, B and C in
    // turn shows C, B, A.
    imgArray_.insert(imgArray_.begin(), image);
    auto item = ui::make<IMImageSelectBarItem>(ui::Rect{0, 0, kSlot, kSlot});
    // Remote pictures are downloaded by the thumbnail itself; for other sources img must already
    // hold the picture.
    if (image->pictureSource == IMUploadableImage::Remote) item->prepareImageWithUrl(image->imageUrl);
    else item->prepareImage(image->img);
    item->delegate = std::static_pointer_cast<IMImagesSelectBar>(sharedSelf());
    // A restored album picture changes its source before the tag is taken from it. It gets 102
    // instead of 101, so removeAllImage leaves it in place when a new album selection arrives.
    if (!byUser && image->pictureSource == IMUploadableImage::Album) image->pictureSource = IMUploadableImage::RestoredAlbum;
    item->setTag(itemTagFor(image->pictureSource));
    imgScrollView->insertSubview(item, 1);
    itemArray_.insert(itemArray_.begin(), item);
    switchEmptyState();
    refresh();
}

// Replaces the whole content. Null entries are skipped, and pictures beyond imageNumber are
// refused by the add step.
void IMImagesSelectBar::setImages(const std::vector<std::shared_ptr<IMUploadableImage>>& images) {
    for (auto& item : itemArray_) item->removeFromSuperview();
    itemArray_.clear();
    imgArray_.clear();
    for (auto& image : images)
        if (image) addImageIsByUserOperate(image, false);
    // Needed for an empty list, where no add step has updated the view.
    switchEmptyState();
    refresh();
}

// Takes the values of IMImageSelectBarItem::State and returns false when no thumbnail has that
// index.
bool IMImagesSelectBar::changeItemStateWithIndexState(size_t index, int state) {
    if (itemArray_.empty() || index >= itemArray_.size()) return false;
    itemArray_[index]->setUpState(state);
    return true;
}

// Lists the assets chosen in this session, which openAlbum passes to the picker as its starting
// selection. Restored, camera and remote pictures are left out.
std::vector<std::shared_ptr<photos::Asset>> IMImagesSelectBar::getCurrentImagesALS() const {
    std::vector<std::shared_ptr<photos::Asset>> out;
    for (auto& image : imgArray_)
        if (image->pictureSource == IMUploadableImage::Album && image->picForAlbumsAlS) out.push_back(image->picForAlbumsAlS);
    return out;
}

// Removes the current album selection, not the entire bar: camera, restored and remote pictures
// stay. It does not lay out again, so the caller has to call switchEmptyState and refresh.
void IMImagesSelectBar::removeAllImage() {
    // Walking backwards keeps the indexes still to be visited valid after an erase.
    for (size_t i = itemArray_.size(); i-- > 0;)
        if (itemArray_[i]->tag() == 101) {
            itemArray_[i]->removeFromSuperview();
            itemArray_.erase(itemArray_.begin() + static_cast<long>(i));
        }
    // The source and the tag were set together on adding, so this loop drops the records of the
    // thumbnails removed above.
    for (size_t i = imgArray_.size(); i-- > 0;)
        if (imgArray_[i]->pictureSource == IMUploadableImage::Album) imgArray_.erase(imgArray_.begin() + static_cast<long>(i));
}

// Drops the record alone; the caller removes the matching thumbnail. The observer runs after the
// erase, so the index it gets no longer refers to the removed picture.
void IMImagesSelectBar::removeObjectFromImgArrayAtIndex(size_t index) {
    if (index >= imgArray_.size()) return;
    imgArray_.erase(imgArray_.begin() + static_cast<long>(index));
    if (imgArrayRemovalObserver) imgArrayRemovalObserver(index);
}

// Scales to size.height and keeps the proportions; size.width is not used. A 4000 by 3000 picture
// with height 1500 becomes 4000 * 1500 / 3000 = 2000 wide. A picture without height, or a missing
// drawing context, gives null.
std::shared_ptr<ui::Image> IMImagesSelectBar::scaleImageAndNewSize(const ui::Image& image, ui::Size size) {
    ui::Size from = image.size();
    if (from.height <= 0) return nullptr;
    double w = from.width * size.height / from.height;
    // Scale 1 makes one point one pixel, so the result has exactly the requested pixel height.
    ui::ImageContext ctx({std::round(w), size.height}, 1);
    if (!ctx.context()) return nullptr;
    image.draw(ctx.context(), {0, 0, std::round(w), size.height});
    return ctx.image();
}

void IMImagesSelectBar::showSourceSheet() {
    // The delegate is told before the sheet appears, whichever choice follows.
    if (auto d = delegate.lock()) d->IMImagesSelectBarAddImageBtnClick();
    sheet_ = ui::make<IMActionSheet>(std::nullopt, std::static_pointer_cast<IMImagesSelectBar>(sharedSelf()), "取消",
                                     std::nullopt, std::vector<std::string>{"拍照", "从相册选择"});
    sheet_->showInView(this);
}

// The indexes follow the order of the titles given to the sheet: 0 is the camera, 1 the album.
// Other values, such as a cancel, do nothing.
void IMImagesSelectBar::actionSheetClickedButtonAtIndex(IMActionSheet&, int index) {
    if (index == 0) openCamera();
    else if (index == 1) openAlbum();
}

void IMImagesSelectBar::openCamera() {
    if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) return;
    // Presenting needs a view controller around the bar; without one the tap has no effect.
    auto* owner = ViewAdditions::viewController(*this);
    if (!owner) return;
    picker = ui::make<photos::ImagePickerController>();
    picker->sourceType = photos::ImagePickerSourceType::Camera;
    picker->allowsEditing = false;
    picker->delegate = std::static_pointer_cast<IMImagesSelectBar>(sharedSelf());
    owner->presentViewController(picker, true);
}

// Encodes, names and saves a picture, and returns null if encoding gives nothing or the file
// cannot be written. The record's img is left for the caller to fill.
std::shared_ptr<IMUploadableImage> IMImagesSelectBar::storeJpeg(const ui::Image& picture, double quality, int32_t source) {
    auto jpeg = picture.jpegData(quality);
    if (!jpeg || jpeg->empty()) return nullptr;
    auto record = std::make_shared<IMUploadableImage>();
    record->imageData.assign(jpeg->begin(), jpeg->end());
    // The name comes from the content, so identical bytes map to the same file.
    record->imgName = DataAdditions::to_md5(record->imageData) + ".jpg";
    record->pictureSource = source;
    // The cache folder has to exist before the file is written into it.
    IMLocalFileManager::imCreateCacheFilesRootPath();
    if (IMLocalFileManager::imSaveFileWithData(record->imageData, record->imgName) != IMLocalFileManager::kSuccess) return nullptr;
    return record;
}

void IMImagesSelectBar::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& from,
                                                                          const photos::MediaInfo& info) {
    if (info.mediaType != "public.image" || !info.originalImage) {
        from.dismissViewController(true);
        return;
    }
    // Height in pixels: 667 points at scale 2 give 1334. The width of 0 is ignored by the scaling.
    double height = ui::Screen::main().size().height * ui::Screen::main().scale();
    auto scaled = scaleImageAndNewSize(*info.originalImage, {0, height});
    auto record = scaled ? storeJpeg(*scaled, 0.8, IMUploadableImage::Camera) : nullptr;
    if (!record) {
        // Nothing written: nothing added, and the host hears of it.
        if (auto d = delegate.lock()) d->IMImagesSelectBarDidFailErr(*this, std::string("the picture could not be stored"));
        from.dismissViewController(true);
        return;
    }
    auto path = IMLocalFileManager::imFilePathWithName(record->imgName);
    // The thumbnail picture is read back from the stored file, so it shows the scaled JPEG and not
    // the camera's original.
    record->img = path ? ui::Image::fromFile(*path) : nullptr;
    addImageIsByUserOperate(record, true);
    if (auto d = delegate.lock()) d->IMImagesSelectBarDidFinishImages(*this, {record});
    from.dismissViewController(true);
}

bool IMImagesSelectBar::imagePickerControllerDidCancel(photos::ImagePickerController& from) {
    // No error text marks a cancel, whereas a failed save passes a message through the same
    // callback.
    if (auto d = delegate.lock()) d->IMImagesSelectBarDidFailErr(*this, std::nullopt);
    from.dismissViewController(true);
    return true;
}

void IMImagesSelectBar::openAlbum() {
    auto* owner = ViewAdditions::viewController(*this);
    if (!owner) return;
    // Album pictures are not counted, as the picker returns a complete new album selection. With
    // imageNumber 9, 2 camera and 3 album pictures, others is 2 and the picker may return 7, those
    // 3 included.
    int32_t others = static_cast<int32_t>(std::count_if(imgArray_.begin(), imgArray_.end(), [](auto& i) {
        return i->pictureSource != IMUploadableImage::Album;
    }));
    // The picker is held by the bar and holds these closures, so a strong pointer would keep both
    // alive.
    std::weak_ptr<IMImagesSelectBar> weak = std::static_pointer_cast<IMImagesSelectBar>(sharedSelf());
    albumPicker = ui::make<PqImagePickerController>(
        weak, [weak](const std::optional<std::string>& error) { if (auto self = weak.lock()) self->albumFailed(error); },
        [weak](const std::vector<std::shared_ptr<photos::Asset>>& assets) {
            if (auto self = weak.lock()) self->albumFinished(assets);
        },
        static_cast<uint64_t>(std::max(0, imageNumber - others)), true, std::vector<std::any>{}, false);
    albumPicker->selection = getCurrentImagesALS();
    owner->presentViewController(albumPicker, true);
}

void IMImagesSelectBar::albumFinished(const std::vector<std::shared_ptr<photos::Asset>>& assets) {
    // The old album pictures go first: the result replaces the earlier selection, and their places
    // must be free before the limit check in the add step.
    removeAllImage();
    std::vector<std::shared_ptr<IMUploadableImage>> added;
    for (auto& asset : assets) {
        // An asset without a URL, a screen image or a JPEG is skipped, and the rest are still
        // added.
        if (!asset || asset->urls().empty()) continue;
        auto full = asset->fullScreenImage();
        auto small = full ? ImageAdditions::zipImageGeometric(*full) : nullptr;
        auto jpeg = small ? small->jpegData(1.0) : std::nullopt;
        if (!jpeg) continue;
        auto record = std::make_shared<IMUploadableImage>();
        record->pictureSource = IMUploadableImage::Album;
        record->picForAlbumsAlS = asset;
        record->imageData.assign(jpeg->begin(), jpeg->end());
        record->imgName = DataAdditions::to_md5(record->imageData) + ".jpg";
        IMLocalFileManager::imCreateCacheFilesRootPath();
        IMLocalFileManager::imSaveFileWithData(record->imageData, record->imgName);
        record->img = ui::Image::fromData(*jpeg);
        addImageIsByUserOperate(record, true);
        added.push_back(record);
    }
    // Still needed when nothing was added, because removeAllImage may have emptied the bar without
    // laying it out.
    switchEmptyState();
    refresh();
    if (auto d = delegate.lock()) d->IMImagesSelectBarDidFinishImages(*this, added);
    if (albumPicker) albumPicker->dismissViewController(true);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
}

// The pictures already in the bar stay as they are; the picker closes and the status bar style is
// reset as after a success.
void IMImagesSelectBar::albumFailed(const std::optional<std::string>& error) {
    if (auto d = delegate.lock()) d->IMImagesSelectBarDidFailErr(*this, error);
    if (albumPicker) albumPicker->dismissViewController(true);
    ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
}

// Finds the thumbnail by address, as the item does not know its index. An item no longer in the
// bar is ignored.
void IMImagesSelectBar::IMImageSelectBarItemWillDelete(IMImageSelectBarItem& item) {
    auto it = std::find_if(itemArray_.begin(), itemArray_.end(), [&](auto& i) { return i.get() == &item; });
    if (it == itemArray_.end()) return;
    size_t index = static_cast<size_t>(it - itemArray_.begin());
    // This runs inside the item's own button callback. The copy keeps the item alive after the
    // array lets go of it, and record does the same for the picture.
    auto keep = *it;
    auto record = index < imgArray_.size() ? imgArray_[index] : nullptr;
    itemArray_.erase(it);
    // The index was taken before the erase above, so it still points at the matching record.
    removeObjectFromImgArrayAtIndex(index);
    keep->removeFromSuperview();
    switchEmptyState();
    refresh();
    // The delegate is called last, when arrays and layout already agree.
    if (auto d = delegate.lock(); d && record) d->IMImagesSelectBarWillDeleteItemImage(*this, record);
}

void IMImagesSelectBar::IMImageSelectBarItemClick(IMImageSelectBarItem& item) {
    auto it = std::find_if(itemArray_.begin(), itemArray_.end(), [&](auto& i) { return i.get() == &item; });
    if (it == itemArray_.end()) return;
    size_t index = static_cast<size_t>(it - itemArray_.begin());
    // A delegate that returns true has handled the tap, and the built-in browser stays closed.
    if (auto d = delegate.lock(); d && index < imgArray_.size() && d->IMImagesSelectBarClickItemImage(*this, imgArray_[index])) return;
    std::vector<std::shared_ptr<VzPhoto>> photos;
    // One entry per record, in the same order, keeps index valid for the browser's starting
    // picture.
    for (auto& record : imgArray_) {
        auto photo = std::make_shared<VzPhoto>();
        // Remote pictures are passed by address, the others as the image already in memory.
        if (record->pictureSource == IMUploadableImage::Remote) photo->url = record->imageUrl;
        else photo->image = record->img;
        photo->setSrcImageView(item.currImageView);
        photos.push_back(photo);
    }
    auto browser = ui::make<VzPhotoBrowser>();
    browser->setCurrentPhotoIndex(index);
    browser->setPhotos(photos);
    browser->setHideIndexLab(false);
    browser->show();
}
