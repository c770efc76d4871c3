/*
 * Shows a position among pictures and offers saving, leaving the saving itself to the owner
 * through onSave.
 */
#pragma once

#include "pictures/VzPhoto.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

// The zoomable browser's bottom bar: "n / count" (for more than one picture) and the save button.
class VzPhotoToolbar : public ui::View {
public:
    explicit VzPhotoToolbar(const ui::Rect& frame);
    std::string typeName() const override { return "VzPhotoToolbar"; }

    void setPhotos(std::vector<std::shared_ptr<VzPhoto>> photos);
    // Also recomputes whether saving is possible, so call it again when the current picture loads,
    // even with an unchanged index.
    void setCurrentPhotoIndex(size_t index);
    size_t currentPhotoIndex() const { return current_; }
    void setHideIndexLab(bool hide);
    void setHideSaveBtn(bool hide);
    std::shared_ptr<ui::Label> indexLabel() const { return indexLabel_; }
    std::shared_ptr<ui::Button> saveButton() const { return saveButton_; }
    std::function<void()> onSave;

private:
    std::vector<std::shared_ptr<VzPhoto>> photos_;
    size_t current_ = 0;
    // Null until setPhotos receives more than one picture.
    std::shared_ptr<ui::Label> indexLabel_;
    std::shared_ptr<ui::Button> saveButton_;
};
