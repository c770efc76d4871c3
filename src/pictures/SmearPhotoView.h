/*
 * Declares the view of the smear editor and the delegate that hears its buttons. The owner sets
 * smearPhoto, then calls showSmearView.
 */
#pragma once

#include "pictures/MyPhoto.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"

#include <memory>

class SmearPhotoViewDelegate {
public:
    virtual ~SmearPhotoViewDelegate() = default;
    virtual void returnSmearPhoto() {}
    virtual void recoverySmearPhoto() {}
    virtual void finishSmearPhoto() {}
};

// The smear editor's content: title "照片涂抹", back, "恢复", "完成" and the fitted picture.
class SmearPhotoView : public ui::View {
public:
    explicit SmearPhotoView(const ui::Rect& frame);
    std::string typeName() const override { return "SmearPhotoView"; }

    std::shared_ptr<MyPhoto> smearPhoto;
    std::shared_ptr<ui::ImageView> smearPhotoView;
    // View points per picture point, used to turn touches into picture positions. It is 0 until a
    // fit succeeds, and the controller ignores touches until then.
    double scale = 0;
    std::weak_ptr<SmearPhotoViewDelegate> smearPhotoViewDelegate;

    void showSmearView();
    void showSmearPhoto();
    void adjustFrame();

    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::Button> backButton, recoveryButton, finishButton;
};
