/*
 * Runs the album picker as a navigation stack with the album list at its root. Appearing starts a
 * load; the model's answer becomes list entries, and the first album's grid is pushed at once.
 * Events from the list and the grids come back here and are passed to albumViewControllerDelegate
 * with the picker as sender. For web pages, a small adapter takes the delegate's place and calls
 * the page's handlers instead.
 */
#include "pictures/IMAlbumViewController.h"

#include "widgets/web/WebAlbumPicker.h"

namespace {

// Turns the picker's reports into the web page's handlers; the picker owns it, as its
// delegate is held weakly.
struct WebPageAlbumDelegate : IMAlbumViewControllerDelegate {
    // The page may leave handlers empty, so each one is tested before its call.
    WebAlbumPicker::Handlers handlers;
    bool refused = false;
    // The picker reports a refusal for each kind of album it asks for; the page wants one.
    void accessAssetsLibraryFailAndMessageAndErrorType(IMAlbumViewController& picker, const std::string& message,
                                                       long) override {
        if (refused) return;
        // Set before the handler runs and not reset afterwards, so one picker reports at most one
        // refusal, even if it appears again and reloads.
        refused = true;
        if (handlers.refused) handlers.refused(picker, message);
    }
    void photoBrowserSelectCancel(IMAlbumViewController& picker) override {
        if (handlers.cancelled) handlers.cancelled(picker);
    }
    void photoBrowserSelectCompleteAndSelectedAssets(IMAlbumViewController& picker,
                                                     const std::vector<std::shared_ptr<IMPhotoItem>>& items) override {
        // Paths keep the order of the items, so the page sees the pictures in the order the grid
        // delivered them.
        std::vector<std::string> files;
        for (auto& item : items) files.push_back(item->photoUrl);
        if (handlers.chosen) handlers.chosen(picker, files);
    }
    void arriveMaxPhotoCountLimit(IMAlbumViewController& picker) override {
        if (handlers.overLimit) handlers.overLimit(picker);
    }
};

// Only the address serves as the key of the associated object; the value is not read.
const int kWebPageDelegateKey = 0;

}  // namespace

void IMAlbumViewController::installForWebPages() {
    // Runs once per request from a page, so every picker has its own delegate, handlers and
    // refusal flag.
    WebAlbumPicker::install([](size_t maxCount, WebAlbumPicker::Handlers handlers) {
        auto picker = albumViewController();
        picker->maxPhotoCount = maxCount;
        auto delegate = std::make_shared<WebPageAlbumDelegate>();
        delegate->handlers = std::move(handlers);
        picker->albumViewControllerDelegate = delegate;
        // Without this the local shared_ptr would be the last owner, and the weak delegate would
        // expire as soon as the lambda returns.
        picker->setAssociatedObject(&kWebPageDelegateKey, delegate);
        return std::shared_ptr<ui::ViewController>(picker);
    });
}

std::shared_ptr<IMAlbumViewController> IMAlbumViewController::albumViewController() {
    auto list = ui::make<IMAlbumListViewController>();
    auto picker = ui::make<IMAlbumViewController>(list);
    // Set after construction because the weak back pointer needs the picker's shared_ptr. The
    // picker owns the list and the list refers back weakly, so neither keeps the other alive in a
    // cycle.
    list->albumListViewDelegate = picker;
    return picker;
}

IMAlbumViewController::IMAlbumViewController(std::shared_ptr<IMAlbumListViewController> list)
    : ui::NavigationController(list), list_(std::move(list)) {
    setNavigationBarHidden(true);
}

std::shared_ptr<IMAlbumModel> IMAlbumViewController::albumModel() {
    // Made on first use rather than in the constructor, where shared_from_this has no owner yet.
    // The model's delegate is weak, so the model does not hold the picker.
    if (!model_) {
        model_ = std::make_shared<IMAlbumModel>();
        model_->delegate = std::static_pointer_cast<IMAlbumViewController>(shared_from_this());
    }
    return model_;
}

void IMAlbumViewController::viewDidAppear(bool animated) {
    ui::NavigationController::viewDidAppear(animated);
    // The request covers three group types, and a failure callback can arrive for each of them
    // separately.
    albumModel()->loadAssetsGroupWithGroupTypes({photos::GroupSavedPhotos, photos::GroupPhotoStream, photos::GroupAlbum});
}

void IMAlbumViewController::albumModelLoadAssetsGroupSuccessAndAssetsGroups(
    IMAlbumModel&, const std::vector<std::shared_ptr<photos::AssetsGroup>>& groups) {
    // Entries are rebuilt from scratch, so a repeated load replaces the albums instead of
    // appending to them.
    assetsGroups_.clear();
    for (auto& group : groups) {
        auto entry = std::make_shared<IMAssetsGroup>();
        entry->group = group;
        entry->name = group->name();
        // Name, count and cover are snapshots taken now; later changes in the library show after
        // the next load.
        entry->count = group->numberOfAssets();
        entry->cover = group->posterImage();
        assetsGroups_.push_back(entry);
    }
    // The list must receive the albums first, because createAlbumViewController takes the front
    // entry from the list and not from assetsGroups_.
    list_->setDataSource(assetsGroups_);
    if (!assetsGroups_.empty()) createAlbumViewController();
}

void IMAlbumViewController::albumModelLoadAssetsGroupFailureAndError(IMAlbumModel&, const photos::LibraryError& error) {
    // Two codes share the denied message and all others get the unknown one; the caller also
    // receives the code itself and can tell them apart.
    bool denied = error.code == photos::PhotoLibrary::kDeniedByUser || error.code == photos::PhotoLibrary::kRestricted;
    if (auto d = albumViewControllerDelegate.lock())
        d->accessAssetsLibraryFailAndMessageAndErrorType(*this, denied ? kDeniedMessage : kUnknownMessage, error.code);
}

std::shared_ptr<IMPhotoAlbumBrowserViewController> IMAlbumViewController::makeGrid(const std::shared_ptr<IMAssetsGroup>& group) {
    auto grid = ui::make<IMPhotoAlbumBrowserViewController>();
    // The limit is copied here, so changing maxPhotoCount later affects just the grids made
    // afterwards.
    grid->maxPhotoCount = maxPhotoCount;
    grid->delegate = std::static_pointer_cast<IMAlbumViewController>(shared_from_this());
    grid->setGroup(group);
    return grid;
}

void IMAlbumViewController::createAlbumViewController() {
    // Guards front(), which is undefined on an empty vector; the method is public and can be
    // called before a load has finished.
    if (list_->dataSource().empty()) return;
    // No animation, as the user did not ask for this step: the grid simply appears over the list.
    pushViewController(makeGrid(list_->dataSource().front()), false);
}

void IMAlbumViewController::albumListViewSelectGroup(IMAlbumListViewController&, const std::shared_ptr<IMAssetsGroup>& group) {
    // Here the user tapped a row, so the push is animated.
    pushViewController(makeGrid(group), true);
}

void IMAlbumViewController::albumListViewSelectCancel(IMAlbumListViewController&) {
    // Cancelling in the list and cancelling in a grid end in the same call, so the receiver cannot
    // tell them apart.
    if (auto d = albumViewControllerDelegate.lock()) d->photoBrowserSelectCancel(*this);
}

void IMAlbumViewController::photoBrowserSelectCancel(IMPhotoAlbumBrowserViewController&) {
    if (auto d = albumViewControllerDelegate.lock()) d->photoBrowserSelectCancel(*this);
}

void IMAlbumViewController::photoBrowserSelectCompleteAndSelectedAssets(
    IMPhotoAlbumBrowserViewController&, const std::vector<std::shared_ptr<IMPhotoItem>>& items) {
    if (auto d = albumViewControllerDelegate.lock()) d->photoBrowserSelectCompleteAndSelectedAssets(*this, items);
}

void IMAlbumViewController::arriveMaxPhotoCountLimit(IMPhotoAlbumBrowserViewController&) {
    if (auto d = albumViewControllerDelegate.lock()) d->arriveMaxPhotoCountLimit(*this);
}

void IMAlbumViewController::photoBrowserBack(IMPhotoAlbumBrowserViewController&) {
    // Only reports the tap; this method does not pop the grid.
    if (auto d = albumViewControllerDelegate.lock()) d->photoBrowserBackClick(*this);
}

void IMAlbumViewController::photoBrowserReView(IMPhotoAlbumBrowserViewController&) {
    if (auto d = albumViewControllerDelegate.lock()) d->photoBrowserReView(*this);
}
