#pragma once

#include "pictures/MagnifierView.h"
#include "pictures/MyPhoto.h"
#include "pictures/SmearPhotoView.h"
#include "ui/ViewController.h"

#include <memory>

class SmearPhotoViewControllerDelegate {
public:
    virtual ~SmearPhotoViewControllerDelegate() = default;
    virtual void smearPhotoViewUpdateSmearPhoto(const std::shared_ptr<MyPhoto>&) {}
    virtual void smearPhotoViewRecoverySmearPhoto(const std::shared_ptr<MyPhoto>&) {}
};

// "照片涂抹": every touch pixellates a disc of 10 screen points around the finger, under a
// loupe; "恢复" starts again from the picture as it was at opening, "完成" writes the result
// into the picture object, back leaves it unchanged.
class SmearPhotoViewController : public ui::ViewController, public SmearPhotoViewDelegate {
public:
    std::string typeName() const override { return "SmearPhotoViewController"; }

    std::shared_ptr<MyPhoto> smearPhoto;
    std::weak_ptr<SmearPhotoViewControllerDelegate> smearPhotoViewControllerDelegate;
    double sizeBrush = 10.0;

    void viewDidLoad() override;
    void initSmearPhoto();
    // One dab at a point of the picture view.
    void smearPhotoAt(ui::Point p);
    void notifyUserKickout();

    void touchesBegan(const ui::Touch& t) override;
    void touchesMoved(const ui::Touch& t) override;
    void touchesEnded(const ui::Touch& t) override;
    void touchesCancelled(const ui::Touch& t) override;

    void returnSmearPhoto() override;
    void recoverySmearPhoto() override;
    void finishSmearPhoto() override;

    std::shared_ptr<SmearPhotoView> contentView() const { return contentView_; }
    std::shared_ptr<MagnifierView> magnifier() const { return magnifier_; }

private:
    void pop();
    std::shared_ptr<SmearPhotoView> contentView_;
    std::shared_ptr<MagnifierView> magnifier_;
    std::shared_ptr<ui::Image> inputImage_, fullPixellatedImage_;
    ui::Point currentTouchLocation_, previousTouchLocation_;
};
