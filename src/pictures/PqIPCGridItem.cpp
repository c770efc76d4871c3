/*
 * Builds one photo cell and runs its tick. A change passes the delegate's rule, then updates the
 * veil, the check mark and the count shared by the items, and is at last reported to the delegate
 * through the main queue.
 */
#include "pictures/PqIPCGridItem.h"

#include "foundation/MainQueue.h"
#include "pictures/PqImagePickerController.h"

PqIPCGridItem::PqIPCGridItem(std::weak_ptr<PqImagePickerController> picker, std::shared_ptr<photos::Asset> a,
                             std::weak_ptr<PqIPCGridItemDelegate> d)
    : ui::View(ui::Rect{0, 0, kSide, kSide}), asset(std::move(a)), delegate(std::move(d)),
      imagePickerController(std::move(picker)) {
    thumbnailImageView = ui::make<ui::ImageView>(bounds());
    thumbnailImageView->setContentMode(ui::ContentMode::ScaleAspectFill);
    // Aspect fill lets the picture exceed the square, so it must be clipped or it would cover the
    // neighbouring items.
    thumbnailImageView->setClipsToBounds(true);
    thumbnailImageView->setImage(asset ? asset->thumbnail() : nullptr);
    addSubview(thumbnailImageView);
    selectionView = ui::make<ui::View>(bounds());
    selectionView->setBackgroundColor(ui::Color::whiteColor());
    selectionView->setAlpha(0.5);
    selectionView->setHidden(true);
    addSubview(selectionView);
    // The mark starts at 75 - 32 = 43 and ends at 71, 4 points from the right and bottom edges. It
    // is added last to lie above the veil.
    checkmarkImageView = ui::make<ui::ImageView>(ui::Rect{kSide - 32, kSide - 32, 28, 28});
    checkmarkImageView->setImage(ui::Image::named("PqIPC-Checkmark-iPhone"));
    checkmarkImageView->setHidden(true);
    addSubview(checkmarkImageView);
}

void PqIPCGridItem::setSelected(bool selected) {
    {
        std::lock_guard lock(mutex_);
        // Setting the same state again must stop here, or the shared count would move twice for
        // one tick.
        if (selected == selected_) return;
        if (selected)
            if (auto d = delegate.lock(); d && !d->pqGridItemCanSelect(*this)) return;
        selected_ = selected;
    }
    selectionView->setHidden(!selected);
    checkmarkImageView->setHidden(!selected);
    PqImagePickerController::changeSharedSelectionCount(selected ? 1 : -1);
    std::weak_ptr<PqIPCGridItem> weak = std::static_pointer_cast<PqIPCGridItem>(sharedSelf());
    fd::dispatchMain([weak, selected] {
        auto self = weak.lock();
        if (!self) return;
        if (auto d = self->delegate.lock()) {
            d->pqGridItemDidChangeSelectionState(*self, selected);
            // The total is read when the block runs: if two items are ticked before the first
            // block runs, both reports say 2.
            d->pqGridItemDidChangeNumberOfSelections(*self, PqImagePickerController::sharedSelectionCount());
        }
    });
}
