/*
 * Joins a thumbnail grid, an option sheet, two kinds of picker and a photo browser into one
 * picture chooser. A choice on the sheet opens a picker; its result becomes a grid item whose
 * imageSource tells the cell where to find the picture. Tapping a cell opens the browser, and what
 * the user deletes or edits there comes back to the same cell through userPhotoData. The grid
 * holds the items and the limit, while the count is refreshed after its layout. The helpers are
 * bound to this view through weak delegates, so build must run once a shared pointer exists.
 */
#include "pictures/IMImageChooseView.h"

#include "base/screen/ColorAdditions.h"
#include "base/screen/ViewAdditions.h"
#include "photos/ImageProcessing.h"
#include "photos/PhotoLibrary.h"
#include "pictures/IMAlbumViewController.h"
#include "pictures/PictureFiles.h"
#include "pictures/PictureScreenKit.h"
#include "storage/files/IMLocalFileManager.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/hud/ProgressHUDAdditions.h"
#include "widgets/layout/LayoutElement.h"

namespace {

constexpr const char* kLibraryAlbum = "Qvmorvel";

// Zero distance on all four sides makes the view fill its group.
void pinToEdges(ui::View& v) {
    LayoutElement::setLeft(v, 0);
    LayoutElement::setRight(v, 0);
    LayoutElement::setTop(v, 0);
    LayoutElement::setBottom(v, 0);
    LayoutElement::setIncludeInLayout(v, true);
}

// Stores the picture under Documents/<folder>/<time stamp> as JPEG 0.8 (PNG when JPEG gives
// nothing); the relative path, or none when the folder or the file cannot be written.
std::optional<std::string> storePicture(const ui::Image& image, const std::string& folder) {
    auto dir = PictureFiles::ensureFolder(IMLocalFileManager::imDocPath(), folder);
    if (!dir) return std::nullopt;
    std::string name = PictureFiles::timeStampName();
    std::string bytes = PictureFiles::jpegOrPng(image, 0.8);
    // Encoding or writing may fail; either way the caller gets nothing and must not add an item.
    if (bytes.empty() || !PictureFiles::writeAtomically(*dir + "/" + name, bytes)) return std::nullopt;
    // The path stays relative to the documents folder, since the grid cell joins that folder on
    // again when it reads the file.
    return folder + std::string("/") + name;
}

}  // namespace

// Creates only the grid. Whatever needs a shared pointer to this view or a virtual call waits for
// build.
IMImageChooseView::IMImageChooseView(const ui::Rect& frame) : Group(frame) {
    dragGridView_ = ui::make<IMImageDragGridView>(ui::Rect{0, 0, frame.size.width, frame.size.height});
    dragGridView_->dragEnabled = true;
    dragGridView_->column = 4;
    dragGridView_->columnWidth = 70;
    dragGridView_->rowHeight = 70;
    dragGridView_->hGap = 8;
    dragGridView_->vGap = 8;
    dragGridView_->paddingTop = 10;
    dragGridView_->paddingBottom = 10;
    pinToEdges(*dragGridView_);
    addSubview(dragGridView_);
}

// Must not be used in the constructor, where no shared pointer owns the view yet.
std::weak_ptr<IMImageChooseView> IMImageChooseView::weakSelf() {
    return std::static_pointer_cast<IMImageChooseView>(sharedSelf());
}

// Second half of construction, called by make. Here the grid can receive its delegates, and the
// virtual call for the control view reaches a subclass's override, which it would not do from the
// constructor.
void IMImageChooseView::build() {
    auto self = weakSelf().lock();
    dragGridView_->delegate = self;
    dragGridView_->imageGridViewDelegate = self;
    selectControlGroup_ = imImageChooseViewCreateControlView();
    selectControlGroup_->delegate = self;
    pinToEdges(*selectControlGroup_);
    // Added after the grid, so the control view lies over it while there are no pictures.
    addSubview(selectControlGroup_);
    separator_ = ui::make<ui::View>(ui::Rect{0, 0, 0, 1});
    separator_->layer().setBorderWidth(0.5);
    separator_->layer().setBorderColor(ColorAdditions::imSepLineColor());
    LayoutElement::setLeft(*separator_, 0);
    LayoutElement::setRight(*separator_, 0);
    LayoutElement::setBottom(*separator_, 0);
    LayoutElement::setIncludeInLayout(*separator_, true);
    addSubview(separator_);
    // Comes last so that the colour also reaches the control view created above.
    setBackgroundColor(ui::Color::whiteColor());
}

void IMImageChooseView::setBackgroundColor(std::optional<ui::Color> color) {
    Group::setBackgroundColor(color);
    dragGridView_->setBackgroundColor(color);
    // The control view does not exist before build, hence the check.
    if (selectControlGroup_) selectControlGroup_->setBackgroundColor(color);
}

std::shared_ptr<IMImageChooseControlView> IMImageChooseView::imImageChooseViewCreateControlView() {
    return ui::make<IMImageChooseControlView>();
}

std::shared_ptr<IMImageChooseOptionView> IMImageChooseView::imImageChooseViewCreateOptionView() {
    return ui::make<IMImageChooseOptionView>();
}

// Each cell is set up alike, whatever the item. The size of 70 matches the grid's columnWidth and
// rowHeight, clipping lets the corner radius cut the picture, and the grey shows until there is
// one.
std::shared_ptr<IMDragGridItemView> IMImageChooseView::createItemViewWithItem(const std::shared_ptr<IMDragGridItem>&) {
    auto view = ui::make<IMImageDragGridItemView>(ui::Rect{0, 0, 70, 70});
    view->layer().setCornerRadius(3);
    view->setClipsToBounds(true);
    view->loadDelegate = weakSelf();
    view->setBackgroundColor(ui::Color::gray());
    view->isDrag = true;
    return view;
}

// The controller that presents the pickers and the browser. It may be null, in which case the
// callers return without opening anything.
ui::ViewController* IMImageChooseView::owner() const { return ViewAdditions::viewController(*this); }

void IMImageChooseView::showControlView(bool show) {
    if (selectControlGroup_) selectControlGroup_->setHidden(!show);
}

// Shared by the control view and the grid's add button. The delegate hears of the tap before the
// sheet appears, and a new sheet is made each time.
void IMImageChooseView::showPhotoOptionView() {
    if (auto d = delegate.lock()) d->imageSelectViewControlViewSelectButtonOnTap(*this);
    auto sheet = imImageChooseViewCreateOptionView();
    sheet->delegate = weakSelf();
    sheet->showView();
}

void IMImageChooseView::imImageChooseControlViewSelectButtonOnTap() { showPhotoOptionView(); }
void IMImageChooseView::addButtonOnTap(IMImageDragGridView&) { showPhotoOptionView(); }

// Called by the grid after it has placed its cells. A limit of 0 means no limit; with a limit of
// 9, eight cells keep the add button and nine hide it. With no cells the control view takes over
// as the way to add a picture.
void IMImageChooseView::layoutItemViewsComplete(IMDragGridView& grid) {
    currentImageCount = static_cast<long>(grid.itemViews().size());
    size_t max = maxImageCount();
    dragGridView_->setShowAddButton(max == 0 || max > static_cast<size_t>(currentImageCount));
    showControlView(currentImageCount == 0);
}

void IMImageChooseView::layoutCompleteMeasuringSize(ui::Size size) {
    ui::Rect f = frame();
    // Resizing only on a real change keeps a layout from asking for another one without end. The
    // width stays as it was; the superview is marked too, since its other children may have to
    // move.
    if (size.height != f.size.height) {
        setFrame({f.origin.x, f.origin.y, f.size.width, size.height});
        if (auto* parent = superview()) parent->setNeedsLayout();
        setNeedsLayout();
    }
    // The delegate is told the size even when the height did not change.
    if (auto d = delegate.lock()) d->imageSelectViewLayoutCompleteMeasuringSize(*this, size);
}

// Type 1 takes its single picture through the system picker, which leads on to the filter editor;
// other types use the album picker, which can return several.
void IMImageChooseView::chooseOptionViewPhotoButtonOnTap(IMImageChooseOptionView&) {
    if (imageChooseViewType == 1) openSystemPicker(photos::ImagePickerSourceType::PhotoLibrary);
    else openAlbumPicker();
}

void IMImageChooseView::chooseOptionViewCameraButtonOnTap(IMImageChooseOptionView&) {
    // Without a camera nothing opens, and the sheet still slides away, since its handler hides it
    // after this call.
    if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) return;
    openSystemPicker(photos::ImagePickerSourceType::Camera);
}

void IMImageChooseView::openAlbumPicker() {
    auto* host = owner();
    if (!host) return;
    auto album = IMAlbumViewController::albumViewController();
    size_t max = maxImageCount();
    // The album gets only the places still free: with a limit of 9 and 4 pictures, 9 - 4 = 5. The
    // std::min keeps the unsigned subtraction from wrapping when the grid holds more than the
    // limit, as after the limit was lowered. A limit of 0 is passed on as 0.
    album->maxPhotoCount = max == 0 ? 0 : max - std::min(max, static_cast<size_t>(currentImageCount));
    album->albumViewControllerDelegate = weakSelf();
    albumPicker_ = album;
    host->presentViewController(album, true);
}

// Makes a new picker each time and keeps it in the picker member, where localPhoto, takePhoto and
// finishImageEditWith look for one to dismiss.
void IMImageChooseView::openSystemPicker(photos::ImagePickerSourceType source) {
    auto* host = owner();
    if (!host) return;
    picker = ui::make<photos::ImagePickerController>();
    picker->delegate = weakSelf();
    picker->allowsEditing = true;
    picker->sourceType = source;
    host->presentViewController(picker, true);
}

// Opens the photo source without the sheet. If a system picker is still on screen it is dismissed
// first, and the method runs again from the completion, as the new picker can be presented only
// after the old one has gone.
void IMImageChooseView::localPhoto() {
    if (picker && picker->presentingViewController()) {
        auto weak = weakSelf();
        // Weak, since this view may be destroyed while the dismissal is still animating.
        picker->dismissViewController(true, [weak] { if (auto self = weak.lock()) self->localPhoto(); });
        picker.reset();
        return;
    }
    picker.reset();
    if (imageChooseViewType == 1) openSystemPicker(photos::ImagePickerSourceType::PhotoLibrary);
    else openAlbumPicker();
}

void IMImageChooseView::takePhoto() {
    // Checked before the dismissal, so that a picker on screen stays there when the device has no
    // camera.
    if (!photos::ImagePickerController::isSourceTypeAvailable(photos::ImagePickerSourceType::Camera)) return;
    if (picker && picker->presentingViewController()) {
        auto weak = weakSelf();
        picker->dismissViewController(true, [weak] { if (auto self = weak.lock()) self->takePhoto(); });
        picker.reset();
        return;
    }
    picker.reset();
    openSystemPicker(photos::ImagePickerSourceType::Camera);
}

// Turns each picked record into a grid item. Source 6 makes the cell read photoUrl as a path below
// the documents folder, and userData carries the whole record for the delegate. The delegate hears
// of each item after the grid has it; the album closes once, after the last.
void IMImageChooseView::photoBrowserSelectCompleteAndSelectedAssets(
    IMAlbumViewController& album, const std::vector<std::shared_ptr<IMPhotoItem>>& items) {
    for (auto& record : items) {
        auto item = std::make_shared<IMImageDragGridItem>();
        item->imageSource = 6;
        item->sourceUrl = record->photoUrl;
        item->userData = record;
        dragGridView_->addItem(item);
        if (auto d = delegate.lock()) d->imageSelectViewAndAddItem(*this, item);
    }
    album.dismissViewController(true);
}

void IMImageChooseView::photoBrowserSelectCancel(IMAlbumViewController& album) { album.dismissViewController(true); }

void IMImageChooseView::arriveMaxPhotoCountLimit(IMAlbumViewController&) {
    IMUIUtility::showFailedHintCompletionBlock("所选照片已经达到最大张数！", nullptr);
}

void IMImageChooseView::accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController&, const std::string&,
                                                                     long code) {
    // For the two permission codes the user is sent to the system settings; other codes get a
    // general message.
    bool denied = code == photos::PhotoLibrary::kDeniedByUser || code == photos::PhotoLibrary::kRestricted;
    ProgressHUDAdditions::showErrorDetailsTextToView(
        "无法访问本地相册!", denied ? "请到\"设置->隐私->照片\"更改访问权限" : "访问相册失败！", nullptr);
}

void IMImageChooseView::imagePickerControllerDidFinishPickingMediaWithInfo(photos::ImagePickerController& from,
                                                                          const photos::MediaInfo& info) {
    if (info.mediaType != "public.image") return;
    // Type 1 stores nothing yet: the picture goes to the filter editor, pushed onto the picker's
    // own navigation stack. The picker therefore stays open until finishImageEditWith dismisses
    // it.
    if (imageChooseViewType == 1) {
        auto photo = std::make_shared<MyPhoto>();
        photo->photo = info.originalImage;
        auto editor = ui::make<IMImageEditWithFilterViewCotroller>(photo, false);
        editor->delegate = weakSelf();
        from.setNavigationBarHidden(false);
        from.pushViewController(editor, true);
        return;
    }
    // A height of 0 would make the division below meaningless.
    if (info.originalImage && info.originalImage->pixelHeight() > 0) {
        // About screen-sized: as many pixels high as the screen.
        double target = ui::Screen::main().size().height * ui::Screen::main().scale();
        // On a screen 800 points high at scale 2 the target is 1600 pixels, so a picture 3200
        // pixels high gets the factor 0.5.
        auto scaled = photos::ImageProcessing::resize(*info.originalImage, target / info.originalImage->pixelHeight());
        // When resizing or writing fails no item is added, but the picker is still dismissed
        // below.
        if (auto path = scaled ? storePicture(*scaled, PictureFiles::kCameraFolder) : std::nullopt) {
            auto item = std::make_shared<IMImageDragGridItem>();
            // Source 3 makes the cell read the file just written, by its relative path.
            item->imageSource = 3;
            item->sourceUrl = *path;
            dragGridView_->addItem(item);
            if (auto d = delegate.lock()) d->imageSelectViewAndAddItem(*this, item);
        }
    }
    from.dismissViewController(true);
}

// End of the type 1 path. Source 1 makes the cell download sourceUrl from the image server, so
// photoUrl has to be the path on that server by now. A null photo gives an empty path.
void IMImageChooseView::finishImageEditWith(const std::shared_ptr<MyPhoto>& photo) {
    auto item = std::make_shared<IMImageDragGridItem>();
    item->photo = photo;
    item->imageSource = 1;
    item->sourceUrl = photo ? photo->photoUrl : "";
    dragGridView_->addItem(item);
    // Closes the picker together with the editor pushed onto it.
    if (picker) picker->dismissViewController(true);
}

void IMImageChooseView::dragGridViewItemIndexChange(IMDragGridView&) {
    if (auto d = delegate.lock()) d->imageSelectViewItemIndexChange(*this);
}

void IMImageChooseView::imImageDragGridItemViewLoadComplete(IMImageDragGridItemView& view) {
    if (auto d = delegate.lock()) d->imageSelectViewAndIMImageDragGridItemViewLoadComplete(*this, view);
}

void IMImageChooseView::imImageDragGridItemViewLoadFail(IMImageDragGridItemView& view) {
    if (auto d = delegate.lock()) d->imageSelectViewAndIMImageDragGridItemViewLoadFail(*this, view);
}

// Opens the browser on all pictures of the grid, in grid order, starting at the tapped one. Each
// cell yields one MyPhoto, so an index in the list equals the cell's index.
void IMImageChooseView::gridItemViewOnTap(IMDragGridItemView& tapped) {
    auto* host = owner();
    if (!host) return;
    std::vector<std::shared_ptr<MyPhoto>> list;
    size_t index = 0;
    const auto& views = dragGridView_->itemViews();
    for (size_t i = 0; i < views.size(); ++i) {
        auto photo = std::make_shared<MyPhoto>();
        // The browser starts from the image the thumbnail already holds, which is null while that
        // is still loading.
        if (auto image = std::dynamic_pointer_cast<IMImageDragGridItemView>(views[i])) photo->photo = image->imageView()->image();
        // The cell itself travels with the photo, so that a later delete or edit finds it without
        // relying on the index.
        photo->userPhotoData = views[i];
        auto item = std::dynamic_pointer_cast<IMImageDragGridItem>(views[i]->itemData());
        // Only source 1 has a path on the image server; for the other sources photoUrl stays
        // unset.
        if (item && item->imageSource == 1) photo->photoUrl = item->sourceUrl;
        if (views[i].get() == &tapped) index = i;
        list.push_back(photo);
    }
    auto browser = ui::make<PhotoBrowserViewController>();
    browser->photoBrowserViewControllerDelegate = weakSelf();
    browser->setPhotos(list);
    browser->setCurrentPhotoIndex(index);
    browser->usePTEditor = usePTEditor;
    if (imageChooseViewType == 1) browser->hideEditBtn = true;
    host->presentViewController(ui::make<ui::NavigationController>(browser), true);
}

void IMImageChooseView::photoEditBrowserRemovePhotoAndIndex(const std::shared_ptr<MyPhoto>& photo, size_t) {
    // The pointer form of any_cast gives null for an empty or different type instead of throwing.
    // The type must match exactly, so gridItemViewOnTap has to store this same pointer type.
    auto* view = std::any_cast<std::shared_ptr<IMDragGridItemView>>(&photo->userPhotoData);
    if (!view || !*view) return;
    auto item = (*view)->itemData();
    // The delegate is told first, while the item is still in the grid.
    if (auto d = delegate.lock()) d->imageSelectViewAndRemoveItem(*this, item);
    dragGridView_->removeItem(item);
}

// Stores an edited picture as a new file and puts a new item into its cell, leaving the old item
// object untouched. If the file cannot be written, the delegate, the cell and the photo library
// all stay as they were.
void IMImageChooseView::photoEditBrowserUpdatePhotosAndIndex(const std::shared_ptr<MyPhoto>& photo, size_t) {
    if (!photo || !photo->photo) return;
    auto path = storePicture(*photo->photo, PictureFiles::kEditFolder);
    if (!path) return;
    auto item = std::make_shared<IMImageDragGridItem>();
    item->imageSource = 6;
    item->sourceUrl = *path;
    // At this point the item has no userData; saveEditedToLibrary fills it in later on the same
    // object.
    if (auto d = delegate.lock()) d->imageSelectViewAndUpdateItem(*this, item);
    // The thumbnail shows the written file at once; the library copy only adds its record.
    if (auto* view = std::any_cast<std::shared_ptr<IMDragGridItemView>>(&photo->userPhotoData); view && *view)
        (*view)->setItemData(item);
    saveEditedToLibrary(photo->photo, item);
}

// Works in two asynchronous steps: write the image to the library, then add its asset to the
// album. The item gets its record only when both succeed; otherwise the user sees a hint and the
// item keeps its local file.
void IMImageChooseView::saveEditedToLibrary(const std::shared_ptr<ui::Image>& image,
                                            const std::shared_ptr<IMImageDragGridItem>& item) {
    auto fail = [] { IMUIUtility::showFailedHintCompletionBlock("存储编辑后的图片到相册时出现错误！", nullptr); };
    // The callbacks capture the item and not this view, so they can finish after the chooser is
    // gone.
    photos::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(image, [item, fail](auto url, auto error) {
        if (error || !url) return fail();
        photos::PhotoLibrary::shared().addAssetURLToAlbum(*url, kLibraryAlbum, [item, fail, url](auto albumError) {
            if (albumError) return fail();
            auto record = std::make_shared<IMPhotoItem>();
            record->photoId = photos::assetIdFromURL(*url);
            // The id comes from the library asset, while photoUrl remains the relative path of the
            // local file, as for records from the album picker.
            record->photoUrl = item->sourceUrl;
            item->userData = record;
        });
    });
}

void IMImageChooseView::photoEditBrowserEditPhotosAndIndexAndTarget(const std::shared_ptr<MyPhoto>& photo, size_t index,
                                                                   PhotoBrowserViewController& browser) {
    if (auto d = delegate.lock()) d->imageSelectViewAndEditImageAndIndexAndTarget(*this, photo, index, browser);
}
