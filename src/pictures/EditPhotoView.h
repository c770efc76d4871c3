#pragma once

#include "pictures/MyPhoto.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class EditPhotoViewDelegate {
public:
    virtual ~EditPhotoViewDelegate() = default;
    virtual void cancelEditPhoto() {}
    virtual void finishEditPhoto() {}
    virtual void rotationEditPhoto() {}
    virtual void smearEditPhoto() {}
};

// The edit screen's content: title "编辑图片", the fitted picture and "取消", "旋转", "涂抹",
// "完成" along the bottom; "完成" is enabled once something changed.
class EditPhotoView : public ui::View {
public:
    explicit EditPhotoView(const ui::Rect& frame);
    std::string typeName() const override { return "EditPhotoView"; }

    std::shared_ptr<MyPhoto> editImage;
    std::shared_ptr<ui::ImageView> editPhotoView;
    double scale = 0;
    std::weak_ptr<EditPhotoViewDelegate> editPhotoViewDelegate;

    bool isEditPhoto() const { return isEditPhoto_; }
    void setIsEditPhoto(bool edited);

    void showPhotoView();
    void showEditPhoto();
    void adjustFrame();

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> cancelButton, rotateButton, smearButton, finishButton;

private:
    bool isEditPhoto_ = false;
};
