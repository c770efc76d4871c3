#pragma once

#include "photos/PhotoAsset.h"
#include "ui/ImageView.h"
#include "ui/View.h"

#include <memory>
#include <mutex>

class PqIPCGridItem;
class PqImagePickerController;

class PqIPCGridItemDelegate {
public:
    virtual ~PqIPCGridItemDelegate() = default;
    virtual bool pqGridItemCanSelect(PqIPCGridItem&) { return true; }
    virtual void pqGridItemDidChangeSelectionState(PqIPCGridItem&, bool) {}
    virtual void pqGridItemDidChangeNumberOfSelections(PqIPCGridItem&, unsigned) {}
};

// One photo of the saved-photos grid: the thumbnail, and when ticked a white veil and a check mark.
class PqIPCGridItem : public ui::View {
public:
    static constexpr double kSide = 75;
    PqIPCGridItem(std::weak_ptr<PqImagePickerController> picker, std::shared_ptr<photos::Asset> asset,
                  std::weak_ptr<PqIPCGridItemDelegate> delegate);
    std::string typeName() const override { return "PqIPCGridItem"; }

    std::shared_ptr<photos::Asset> asset;
    bool selected() const { return selected_; }
    // Through the selection rule: a tick the delegate refuses does not happen.
    void setSelected(bool selected);
    std::shared_ptr<ui::ImageView> thumbnailImageView, checkmarkImageView;
    std::shared_ptr<ui::View> selectionView;
    std::weak_ptr<PqIPCGridItemDelegate> delegate;
    std::weak_ptr<PqImagePickerController> imagePickerController;

private:
    std::mutex mutex_;
    bool selected_ = false;
};
