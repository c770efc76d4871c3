/*
 * Builds the position label and save button when pictures are set, and refreshes both from the
 * current index. The hide setters skip a control that does not exist, so setPhotos comes first.
 */
#include "pictures/VzPhotoToolbar.h"

VzPhotoToolbar::VzPhotoToolbar(const ui::Rect& frame) : ui::View(frame) { setBackgroundColor(ui::Color::clear()); }

void VzPhotoToolbar::setPhotos(std::vector<std::shared_ptr<VzPhoto>> photos) {
    photos_ = std::move(photos);
    double h = bounds().size.height;
    if (photos_.size() > 1 && !indexLabel_) {
        indexLabel_ = ui::make<ui::Label>(bounds());
        indexLabel_->setFont(ui::Font::boldSystemFont(20));
        indexLabel_->setTextColor(ui::Color::whiteColor());
        indexLabel_->setTextAlignment(ui::TextAlignment::Center);
        indexLabel_->setBackgroundColor(ui::Color::clear());
        addSubview(indexLabel_);
    }
    if (!saveButton_) {
        saveButton_ = ui::Button::withType(ui::ButtonType::Custom);
        saveButton_->setFrame({20, 0, h, h});
        saveButton_->setImage(ui::Image::named("VzPhotoBrowser.bundle/save_icon.png"));
        saveButton_->setImage(ui::Image::named("VzPhotoBrowser.bundle/save_icon_highlighted.png"), ui::StateHighlighted);
        saveButton_->setAccessibilityLabel("save");
        // onSave is read at the tap, so the owner may assign it after setPhotos.
        saveButton_->addTarget(this, [this](ui::Control&) { if (onSave) onSave(); }, ui::TouchUpInside);
        addSubview(saveButton_);
    }
}

void VzPhotoToolbar::setCurrentPhotoIndex(size_t index) {
    current_ = index;
    // Index 0 of three pictures reads "1 / 3".
    if (indexLabel_) indexLabel_->setText(std::to_string(index + 1) + " / " + std::to_string(photos_.size()));
    // Saving needs a large picture or a placeholder, and a picture marked as saved keeps the
    // button off. An index past the end leaves the button as it was.
    if (saveButton_ && index < photos_.size()) {
        auto& photo = photos_[index];
        saveButton_->setEnabled((photo->image || photo->placeholder()) && !photo->save);
    }
}

void VzPhotoToolbar::setHideIndexLab(bool hide) {
    if (indexLabel_) indexLabel_->setHidden(hide);
}

void VzPhotoToolbar::setHideSaveBtn(bool hide) {
    if (saveButton_) saveButton_->setHidden(hide);
}
