/*
 * Keeps one process-wide set of unavailable sources, and passes a pick or cancel to the delegate
 * if it is still alive.
 */
#include "ui/ImagePickerController.h"

#include <set>

namespace ui {

namespace {
// Holds the absent sources, not the present ones, so an empty set means that every source is
// available.
std::set<ImagePickerSourceType>& missing() {
    static std::set<ImagePickerSourceType> sources;
    return sources;
}
}  // namespace

bool ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType type) { return !missing().count(type); }

void ImagePickerController::setSourceTypeAvailable(ImagePickerSourceType type, bool available) {
    if (available)
        missing().erase(type);
    else
        missing().insert(type);
}

void ImagePickerController::pick(const ImagePickerInfo& info) {
    if (auto d = delegate.lock()) d->didFinishPickingMediaWithInfo(*this, info);
}

void ImagePickerController::cancel() {
    if (auto d = delegate.lock()) d->imagePickerControllerDidCancel(*this);
}

}  // namespace ui
