/*
 * Loads the saved-photos album in the background, puts a grid for it on the navigation stack and
 * reports the outcome. Opening the view starts the load once; an album found leads to a normal
 * grid, a library error to the no-access grid. Finishing, failing and cancelling each reset the
 * selection count, inform both the block and the delegate, and pop to the root. The count is one
 * value for the whole process, so pickers share it.
 */
#include "pictures/PqImagePickerController.h"

#include "foundation/GlobalQueue.h"
#include "foundation/MainQueue.h"
#include "photos/PhotoLibrary.h"
#include "pictures/PqIPCAssetsController.h"
#include "ui/Application.h"

#include <atomic>
#include <mutex>

namespace {

std::atomic<unsigned> gSelectionCount{0};

// The shared library is made once; making it writes an empty picture, which the library
// takes and stores nowhere.
void touchSharedLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { photos::PhotoLibrary::shared().writeImageToSavedPhotosAlbum(nullptr, {}); });
}

}  // namespace

unsigned PqImagePickerController::sharedSelectionCount() { return gSelectionCount.load(); }

// Only the sign of delta matters: -1 turns 3 into 2, +1 turns 3 into 4. The floor at 0 keeps the
// unsigned value from wrapping when an item that is still ticked after a reset gets unticked.
void PqImagePickerController::changeSharedSelectionCount(int delta) {
    unsigned now = gSelectionCount.load();
    gSelectionCount = delta < 0 ? (now == 0 ? 0 : now - 1) : now + 1;
}

void PqImagePickerController::resetSharedSelectionCount() { gSelectionCount = 0; }

PqImagePickerController::PqImagePickerController(std::weak_ptr<PqImagePickerControllerDelegate> d, FailBlock failure,
                                                 FinishBlock success, uint64_t maximum, bool changeStatusBarStyle,
                                                 std::vector<std::any> toolbarItems, bool savedPhotosOnTop) {
    // The current style must be saved before the next call, which may switch the bar to light
    // content; otherwise there would be nothing right to restore.
    oldStatusBarStyle_ = ui::Application::shared().statusBarStyle();
    setShouldChangeStatusBarStyle(changeStatusBarStyle);
    shouldShowSavedPhotosOnTop = savedPhotosOnTop;
    toolbarItemsForManagingTheSelection = std::move(toolbarItems);
    selection.clear();
    maximumNumberOfPhotosToBeSelected = maximum;
    delegate = std::move(d);
    didFailBlock = std::move(failure);
    didFinishBlock = std::move(success);
}

void PqImagePickerController::setShouldChangeStatusBarStyle(bool change) {
    // The flag starts false, so a picker constructed with false leaves the application's status
    // bar untouched.
    if (change == changeStatusBar_) return;
    changeStatusBar_ = change;
    ui::Application::shared().setStatusBarStyle(change ? ui::StatusBarStyle::LightContent : oldStatusBarStyle_);
}

void PqImagePickerController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    // Called for its side effect of starting the load. It can't move to the constructor, because
    // loadGroups uses shared_from_this, which needs an existing shared owner.
    assetsGroups();
}

// The load runs on a background queue, so the first call may return a list that is still empty.
// The flag is set before loading and isn't cleared here on an error, so a failed load is not tried
// again.
const std::vector<std::shared_ptr<photos::AssetsGroup>>& PqImagePickerController::assetsGroups() {
    if (!groupsStarted_) {
        groupsStarted_ = true;
        loadGroups();
    }
    return groups_;
}

void PqImagePickerController::loadGroups() {
    groups_.clear();
    touchSharedLibrary();
    // A weak pointer lets the picker go away during the enumeration; the callbacks then do
    // nothing.
    std::weak_ptr<PqImagePickerController> weak = std::static_pointer_cast<PqImagePickerController>(shared_from_this());
    fd::dispatchGlobal(
        [weak] {
            photos::PhotoLibrary::shared().enumerateGroupsWithTypes(
                photos::GroupSavedPhotos,
                [weak](std::shared_ptr<photos::AssetsGroup> group) {
                    auto self = weak.lock();
                    if (!self || !group) return;  // the end of the albums is ignored
                    if (group->type() == photos::GroupSavedPhotos) self->groups_.insert(self->groups_.begin(), group);
                    else if (group->type() < 17) self->groups_.push_back(group);
                    else self->groups_.insert(self->groups_.begin() + std::min<size_t>(1, self->groups_.size()), group);
                    // Each album that arrives replaces the grid with a new one for whichever album
                    // is now in front.
                    auto grid = ui::make<PqIPCAssetsController>(self, self->groups_.front(), false);
                    grid->addedImageArr = self->AddedImageArr;
                    self->setViewControllers({grid});
                },
                [weak](const photos::LibraryError&) {
                    auto self = weak.lock();
                    if (!self) return;
                    self->setViewControllers({ui::make<PqIPCAssetsController>(self, nullptr, true)});
                });
        },
        fd::QueuePriority::Background);
}

// Null before the first album or error has arrived, and also when the root is some other kind of
// controller.
std::shared_ptr<PqIPCAssetsController> PqImagePickerController::gridController() const {
    return viewControllers().empty() ? nullptr : std::dynamic_pointer_cast<PqIPCAssetsController>(viewControllers().front());
}

void PqImagePickerController::didFinishPickingAssets(const std::vector<std::shared_ptr<photos::Asset>>& assets) {
    // The block or the delegate may drop the last outside reference to the picker; this one keeps
    // it alive until the pop is done.
    auto keep = shared_from_this();
    resetSharedSelectionCount();
    if (didFinishBlock) didFinishBlock(assets);
    if (auto d = delegate.lock()) d->pqImagePickerControllerDidFinishPickingMediaWithInfo(*this, assets);
    popToRootViewController(false);
}

void PqImagePickerController::didCancelPickingAssets() { didFail(std::nullopt); }

// Here the pop and the reset come before the reports, so the listeners already see a count of 0.
// An empty error means the user cancelled.
void PqImagePickerController::didFail(const std::optional<std::string>& error) {
    auto keep = shared_from_this();
    popToRootViewController(false);
    resetSharedSelectionCount();
    if (didFailBlock) didFailBlock(error);
    if (auto d = delegate.lock()) d->pqImagePickerControllerDidFail(*this, error);
}

void PqImagePickerController::goPublishCamera() {
    // The delegate hears of the camera first, and then receives the ordinary cancel report as
    // well.
    if (auto d = delegate.lock()) d->goPublishCameraAftDelay();
    didCancelPickingAssets();
}
