/*
 * Runs the album grid: it turns a group's assets into items, keeps the ordered selection, opens
 * previews and writes the ticked photos to files. Grid and preview work on the same item objects
 * and the same selection, so a tick made in one holds in the other, and refreshMark brings the
 * foot bar up to date afterwards. Completing copies the selection, writes the files on a
 * background queue and returns to the main queue to report them. Several methods use view_
 * directly, so the view must have been loaded first.
 */
#include "pictures/IMPhotoAlbumBrowserViewController.h"

#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "foundation/NotificationCenter.h"
#include "photos/ImageProcessing.h"
#include "photos/PhotoLibrary.h"
#include "pictures/PictureFiles.h"
#include "pictures/PictureScreenKit.h"
#include "storage/files/IMLocalFileManager.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

#include <algorithm>

IMPhotoAlbumBrowserViewController::IMPhotoAlbumBrowserViewController() {
    // The callback captures a plain this, so it must not run once the controller is gone; its
    // token is kept in a member.
    kickout_ = fd::NotificationCenter::defaultCenter().observe("im_dialog_close", nullptr,
                                                               [this](const auto&) { notifyUserKickout(); });
}

std::shared_ptr<IMPhotoAlbumBrowserView> IMPhotoAlbumBrowserViewController::browserView() {
    // Asking for the view makes sure loadView has run, since view_ is filled there. setGroup
    // relies on this, as it may be called before the screen appears.
    view();
    return view_;
}

void IMPhotoAlbumBrowserViewController::loadView() {
    view_ = ui::make<IMPhotoAlbumBrowserView>();
    view_->setFrame(ui::Screen::main().bounds());
    // shared_from_this works only once a shared pointer owns the controller, so this wiring cannot
    // move into the constructor.
    auto self = std::static_pointer_cast<IMPhotoAlbumBrowserViewController>(shared_from_this());
    view_->delegate = self;
    view_->photoList->dataSource = self;
    view_->photoList->setDelegate(self);
    view_->photoList->registerCell(IMPhotoAlbumBrowserViewCell::kIdentifier,
                                   [] { return ui::make<IMPhotoAlbumBrowserViewCell>(); });
    setView(view_);
}

void IMPhotoAlbumBrowserViewController::viewWillAppear(bool) {
    // The album view brings its own title bar, so the navigation bar is hidden.
    if (auto* nav = navigationController()) nav->setNavigationBarHidden(true);
}

// With no group the title is blanked and nothing else changes. Otherwise the items are built
// afresh, each starting unticked, and the list is reloaded only after all of them are in place.
void IMPhotoAlbumBrowserViewController::setGroup(std::shared_ptr<IMAssetsGroup> group) {
    group_ = std::move(group);
    browserView()->titleView->setTitleText(group_ ? group_->name : "");
    if (!group_ || !group_->group) return;
    assetsArray_.clear();
    for (auto& asset : group_->group->assets()) {
        auto item = std::make_shared<IMPhotoAlbumBrowserItem>();
        item->asset = asset;
        item->assetId = getAssetID(*asset);
        assetsArray_.push_back(item);
    }
    view_->photoList->reloadData();
    if (assetsArray_.empty()) return;
    // The newest photos in view, on the loop's next turn; this neither ticks nor previews.
    std::weak_ptr<IMPhotoAlbumBrowserViewController> weak =
        std::static_pointer_cast<IMPhotoAlbumBrowserViewController>(shared_from_this());
    fd::dispatchMain([weak] {
        auto self = weak.lock();
        // By the next turn the controller may have gone or another group may have emptied the
        // array, so both are checked again before the last index is worked out. With 120 photos
        // that index is 119.
        if (!self || self->assetsArray_.empty()) return;
        auto list = self->view_->photoList;
        ui::IndexPath last{0, static_cast<int>(self->assetsArray_.size()) - 1};
        // The list was just reloaded, so it is laid out first; the frame asked for below depends
        // on that layout.
        list->layoutIfNeeded();
        list->selectItemAtIndexPath(last);
        list->scrollRectToVisible(list->frameForItemAtIndexPath(last), false);
    });
}

std::string IMPhotoAlbumBrowserViewController::getAssetID(const photos::Asset& asset) {
    return photos::assetIdFromURL(asset.assetURL());
}

std::shared_ptr<ui::CollectionViewCell> IMPhotoAlbumBrowserViewController::cellForItemAtIndexPath(ui::CollectionView& list,
                                                                                                 ui::IndexPath path) {
    auto cell = std::dynamic_pointer_cast<IMPhotoAlbumBrowserViewCell>(
        list.dequeueReusableCellWithReuseIdentifier(IMPhotoAlbumBrowserViewCell::kIdentifier, path));
    // Negative rows are ruled out before the cast, because -1 as a size_t would be a huge number.
    // A row outside the array gets its cell back unfilled.
    if (!cell || path.row < 0 || static_cast<size_t>(path.row) >= assetsArray_.size()) return cell;
    cell->cellDelegate = std::static_pointer_cast<IMPhotoAlbumBrowserViewController>(shared_from_this());
    auto& item = assetsArray_[path.row];
    cell->setCellData(item);
    // Makes this cell the one that hears the item's changes, so a tick set in the preview shows in
    // the grid too.
    item->delegate = cell;
    return cell;
}

void IMPhotoAlbumBrowserViewController::albumBrowserViewCellSelectStateChange(IMPhotoAlbumBrowserViewCell& cell) {
    markAlbumBrowserItem(cell);
}

// The box has already flipped when this runs, so the decision rests on the item's flag, which
// still holds the old state. Unticking is allowed even at the limit. A maxPhotoCount of 0 means no
// limit; with 8, the ninth tick is refused.
void IMPhotoAlbumBrowserViewController::markAlbumBrowserItem(IMPhotoAlbumBrowserViewCell& cell) {
    auto item = cell.cellData();
    if (!item) return;
    // A reference to the shared list and not a copy, so the changes below reach the preview as
    // well.
    auto& list = *selected_;
    if (item->selected()) {
        item->setSelected(false);
        // Matches by pointer, removes the item and keeps the others in the order they were ticked.
        // That order is also the order of the preview pages and of the finished records.
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    } else if (maxPhotoCount != 0 && list.size() >= maxPhotoCount) {
        // Puts the box back to unticked, as it toggled itself on touch. The selection has not
        // changed, so the count needs no refresh.
        cell.setSelectedPhoto(false);
        if (auto d = delegate.lock()) d->arriveMaxPhotoCountLimit(*this);
        return;
    } else {
        // Setting the flag also calls the item's delegate, which updates the cell showing it.
        item->setSelected(true);
        list.push_back(item);
    }
    refreshMark();
}

// Visibility and count are separate settings on the view, so both are derived from the list here.
// Use this after any change to the selection.
void IMPhotoAlbumBrowserViewController::refreshMark() {
    view_->setShowMark(!selected_->empty());
    view_->setMark(static_cast<long>(selected_->size()));
}

void IMPhotoAlbumBrowserViewController::didSelectItemAtIndexPath(ui::CollectionView&, ui::IndexPath path) {
    if (path.row < 0 || static_cast<size_t>(path.row) >= assetsArray_.size()) return;
    // The delegate hears of the preview before it is built and pushed. The preview from the foot
    // bar does not make this call.
    if (auto d = delegate.lock()) d->photoBrowserReView(*this);
    openPreview(assetsArray_, static_cast<size_t>(path.row));
}

void IMPhotoAlbumBrowserViewController::reviewButtonOnTap(IMPhotoAlbumBrowserView&) {
    if (selected_->empty()) return;
    // The list is passed by value, so the preview's pages stay the same while photos are unticked
    // there.
    openPreview(*selected_, 0);
}

// Wraps each item in a photo that points to the same item object, so ticks are shared and not
// copied. The index counts within the items passed in, which may be the whole album or only the
// ticked ones.
void IMPhotoAlbumBrowserViewController::openPreview(std::vector<std::shared_ptr<IMPhotoAlbumBrowserItem>> items,
                                                    size_t index) {
    std::vector<std::shared_ptr<MyPhoto>> photos;
    for (auto& item : items) {
        auto photo = std::make_shared<MyPhoto>();
        photo->userPhotoData = item;
        photos.push_back(photo);
    }
    auto preview = ui::make<IMPhotoPreViewController>();
    preview->preViewControllerDelegate = std::static_pointer_cast<IMPhotoAlbumBrowserViewController>(shared_from_this());
    preview->maxPhotoCount = maxPhotoCount;
    // Hands over the shared pointer itself, so the preview edits this controller's own selection.
    preview->setSelectedAssetsArray(selected_);
    preview->setPhotos(photos);
    preview->setCurrentPhotoIndex(index);
    if (auto* nav = navigationController()) nav->pushViewController(preview, true);
}

void IMPhotoAlbumBrowserViewController::leftButtonOnTap(IMPhotoAlbumBrowserView&) {
    // The delegate is told before the pop, while this screen is still on the stack.
    if (auto d = delegate.lock()) d->photoBrowserBack(*this);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void IMPhotoAlbumBrowserViewController::rightButtonOnTap(IMPhotoAlbumBrowserView&) {
    // Only reports the cancel. Unlike Back, it does not pop, so leaving the screen is up to the
    // delegate.
    if (auto d = delegate.lock()) d->photoBrowserSelectCancel(*this);
}

std::optional<std::string> IMPhotoAlbumBrowserViewController::createDirectoryWithSuperDirectoryAndPath(
    const std::string& super, const std::string& path) {
    return PictureFiles::ensureFolder(super, path);
}

// Returns false if the asset gives no full-screen image, if encoding yields no bytes or if the
// write fails. The caller treats all three alike.
bool IMPhotoAlbumBrowserViewController::saveAssetToFileAndFilePath(const photos::Asset& asset, const std::string& path) {
    auto image = asset.fullScreenImage();
    if (!image) return false;
    std::string bytes = PictureFiles::pngOrJpeg(*image);
    return !bytes.empty() && PictureFiles::writeAtomically(path, bytes);
}

void IMPhotoAlbumBrowserViewController::completeButtonOnTap(IMPhotoAlbumBrowserView&) {
    // Drops further taps until the current batch is done, whether they come from the grid or the
    // preview. The flag is set on the tap and cleared in the main-queue block below.
    if (writing_) return;
    writing_ = true;
    view_->showLoading(true);
    // The ticks as they stand now: a tick in the preview meanwhile changes nothing here.
    AlbumSelection ticked = *selected_;
    std::weak_ptr<IMPhotoAlbumBrowserViewController> weak =
        std::static_pointer_cast<IMPhotoAlbumBrowserViewController>(shared_from_this());
    std::string documents = IMLocalFileManager::imDocPath();
    // The background work uses only captured copies and static functions. The weak pointer lets
    // the controller go away in the meantime.
    fd::dispatchGlobal([weak, ticked, documents] {
        std::vector<std::shared_ptr<IMPhotoItem>> result;
        for (auto& item : ticked) {
            auto folder = createDirectoryWithSuperDirectoryAndPath(documents, PictureFiles::kAlbumFolder);
            // A photo that cannot be saved is left out and the loop goes on. With three ticked and
            // one unreadable, the delegate gets two records; the result can also be empty.
            if (!folder || !item->asset) continue;
            // Only a plain name becomes a file name; anything else is hashed.
            std::string name = photos::isSafeAssetName(item->assetId) ? item->assetId
                                                                      : photos::ImageProcessing::digestName(item->assetId);
            if (!saveAssetToFileAndFilePath(*item->asset, *folder + "/" + name)) continue;
            auto record = std::make_shared<IMPhotoItem>();
            record->photoId = item->assetId;
            // The stored path is relative to the documents folder, while the file was written
            // under the full path.
            record->photoUrl = std::string(PictureFiles::kAlbumFolder) + "/" + name;
            result.push_back(record);
        }
        fd::dispatchMain([weak, result] {
            auto self = weak.lock();
            // If the controller has gone, nobody is told, though the files already written stay on
            // disk.
            if (!self) return;
            // Cleared before the delegate runs, so a new completion can be started from inside
            // that callback.
            self->writing_ = false;
            if (auto d = self->delegate.lock()) d->photoBrowserSelectCompleteAndSelectedAssets(*self, result);
            self->view_->showLoading(false);
        });
    });
}

// The preview has been editing the shared selection, so only the foot bar needs to catch up.
void IMPhotoAlbumBrowserViewController::photoPreViewControllerOnBack(IMPhotoPreViewController&) { refreshMark(); }

void IMPhotoAlbumBrowserViewController::photoPreViewControllerCompleteButtonOnTouch(IMPhotoPreViewController&) {
    // Takes the same route as the grid's own button, including the check for a batch in progress.
    completeButtonOnTap(*view_);
}

void IMPhotoAlbumBrowserViewController::photoPreViewControllerOnArriveMaxPhotoCountLimit(IMPhotoPreViewController&) {
    // The preview meets the limit on its own, so its notice is passed on and the host hears of
    // both cases through one callback.
    if (auto d = delegate.lock()) d->arriveMaxPhotoCountLimit(*this);
}

void IMPhotoAlbumBrowserViewController::notifyUserKickout() { PictureScreenKit::dismiss(*this, true); }
