/*
 * Shows a simulated picture picker and reports the choice to a delegate. viewDidLoad() reads
 * sourceType to build either a shutter button or a grid of saved photos, so sourceType must be set
 * before the view loads. Button taps lead to takePicture(), pickAsset() or cancel(); the first two
 * fill a MediaInfo and pass it through deliver(). The camera's availability and next picture are
 * process-wide state behind a mutex, set and read through CameraSimulator.
 */
#include "photos/ImagePickerController.h"

#include "photos/PhotoLibrary.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ScrollView.h"
#include "ui/Screen.h"
#include "ui/ViewController.h"

#include <algorithm>
#include <mutex>

namespace photos {

namespace {

// The mutex guards the other three fields. It is not recursive, so code holding it must not call a
// CameraSimulator function.
struct CameraState {
    std::mutex mutex;
    bool available = true;
    std::shared_ptr<ui::Image> picture;
    std::string mediaType = "public.image";
};

CameraState& camera() {
    // Created on first use, which C++ makes thread-safe.
    static CameraState state;
    return state;
}

std::shared_ptr<ui::Image> middleSquare(const std::shared_ptr<ui::Image>& image) {
    if (!image) return nullptr;
    ui::Size size = image->size();
    double side = std::min(size.width, size.height);
    // An image without area, or one for which no drawing context can be had, is returned
    // uncropped.
    if (side <= 0) return image;
    ui::ImageContext ctx({side, side}, image->scale());
    if (!ctx.context()) return image;
    // The whole image is drawn with a negative offset on its longer axis and the square canvas
    // cuts off the rest: 1632 by 1224 gives side 1224, x = (1224 - 1632) / 2 = -204 and y = 0.
    image->draw(ctx.context(), {(side - size.width) / 2, (side - size.height) / 2, size.width, size.height});
    return ctx.image();
}

}  // namespace

void CameraSimulator::setAvailable(bool available) {
    std::lock_guard lock(camera().mutex);
    camera().available = available;
}

bool CameraSimulator::isAvailable() {
    std::lock_guard lock(camera().mutex);
    return camera().available;
}

void CameraSimulator::setNextPicture(std::shared_ptr<ui::Image> picture, std::string mediaType) {
    std::lock_guard lock(camera().mutex);
    camera().picture = std::move(picture);
    camera().mediaType = std::move(mediaType);
}

std::shared_ptr<ui::Image> CameraSimulator::nextPicture() {
    std::lock_guard lock(camera().mutex);
    // The default is made once and stored, so repeated calls return the same picture until it is
    // set or reset. Setting a null picture also leads here.
    if (!camera().picture) camera().picture = ui::Image::filled({1632, 1224}, 1, ui::Color::rgba(0.3, 0.5, 0.7));
    return camera().picture;
}

std::string CameraSimulator::nextMediaType() {
    std::lock_guard lock(camera().mutex);
    return camera().mediaType;
}

void CameraSimulator::resetForTesting() {
    std::lock_guard lock(camera().mutex);
    camera().available = true;
    camera().picture.reset();
    camera().mediaType = "public.image";
}

// The blank root controller is the one viewDidLoad() later fills.
ImagePickerController::ImagePickerController() : ui::NavigationController(ui::make<ui::ViewController>()) {}

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) {
    return type != ImagePickerSourceType::Camera || CameraSimulator::isAvailable();
}

void ImagePickerController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    setNavigationBarHidden(true);
    auto root = viewControllers().empty() ? nullptr : viewControllers().front();
    if (!root) return;
    auto content = root->view();
    content->setBackgroundColor(ui::Color::black());
    auto screen = ui::Screen::main().size();
    // shared_from_this() needs the picker to be owned by a shared_ptr. The buttons sit in the
    // picker's own view, so their actions hold it weakly; a strong capture would let the picker
    // keep itself alive through them.
    std::weak_ptr<ImagePickerController> weak = std::static_pointer_cast<ImagePickerController>(shared_from_this());
    auto addButton = [&](const std::string& title, ui::Rect frame, std::function<void()> action) {
        auto b = ui::Button::withType(ui::ButtonType::Custom);
        b->setTitle(title);
        b->setTitleColor(ui::Color::whiteColor());
        b->setFrame(frame);
        b->addTarget(this, [action](ui::Control&) { action(); }, ui::TouchUpInside);
        content->addSubview(b);
    };
    addButton("取消", {10, screen.height - 54, 60, 44}, [weak] { if (auto p = weak.lock()) p->cancel(); });
    if (sourceType == ImagePickerSourceType::Camera) {
        addButton("拍照", {(screen.width - 80) / 2, screen.height - 54, 80, 44},
                  [weak] { if (auto p = weak.lock()) p->takePicture(); });
        return;
    }
    // The saved photos, four to a row, newest last.
    auto scroll = ui::make<ui::ScrollView>(ui::Rect{0, 64, screen.width, screen.height - 128});
    content->addSubview(scroll);
    auto group = std::make_shared<AssetsGroup>(PhotoLibrary::kSavedPhotosTitle, GroupSavedPhotos,
                                               PhotoLibrary::shared().root() + "/" + PhotoLibrary::kSavedPhotosName);
    group->setAssetsFilter(AssetsFilter::Photos);
    // Without authorization the scroll view stays empty, with the cancel button already in place.
    if (PhotoLibrary::shared().authorization() != Authorization::Authorized) return;
    auto assets = group->assets();
    // 25 is five gaps of 5: two margins and three between columns. At width 320 side is 73.75, and
    // photo i = 5 (second row, second column) sits at 5 + 78.75 = 83.75 both across and down.
    double side = (screen.width - 25) / 4;
    for (size_t i = 0; i < assets.size(); ++i) {
        auto b = ui::Button::withType(ui::ButtonType::Custom);
        b->setFrame({5 + (i % 4) * (side + 5), 5 + (i / 4) * (side + 5), side, side});
        b->setImage(assets[i]->thumbnail());
        b->setAccessibilityLabel(assets[i]->assetId());
        // Copied so that the action has its own pointer once the local vector is gone.
        auto asset = assets[i];
        b->addTarget(this, [weak, asset](ui::Control&) { if (auto p = weak.lock()) p->pickAsset(*asset); },
                     ui::TouchUpInside);
        scroll->addSubview(b);
    }
    // Adding 3 rounds the row count up: 5 photos give (5 + 3) / 4 = 2 rows.
    scroll->setContentSize({screen.width, 10 + ((assets.size() + 3) / 4) * (side + 5)});
}

void ImagePickerController::takePicture() {
    MediaInfo info;
    info.mediaType = CameraSimulator::nextMediaType();
    info.originalImage = CameraSimulator::nextPicture();
    // allowsEditing is read at the tap, so it can still change after the view has loaded; when
    // off, editedImage stays null.
    if (allowsEditing) info.editedImage = middleSquare(info.originalImage);
    deliver(std::move(info));
}

void ImagePickerController::pickAsset(const Asset& asset) {
    MediaInfo info;
    info.mediaType = asset.type() == AssetType::Photo ? "public.image" : "public.movie";
    info.originalImage = asset.fullResolutionImage();
    info.referenceURL = asset.assetURL();
    if (allowsEditing) info.editedImage = middleSquare(info.originalImage);
    deliver(std::move(info));
}

void ImagePickerController::deliver(MediaInfo info) {
    // Keeps the picker alive if the delegate drops the last other reference during the callback.
    // With no delegate left the choice is discarded, and dismissing the picker after a choice is
    // not done here.
    auto keep = shared_from_this();
    if (auto d = delegate.lock()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::cancel() {
    auto keep = shared_from_this();
    auto d = delegate.lock();
    // A delegate that returns true has taken over the dismissal; on false, or without a delegate,
    // the picker dismisses itself.
    if (!d || !d->imagePickerControllerDidCancel(*this)) dismissViewController(true);
}

}  // namespace photos
