/*
 * Declares the picture edit screen and the interface it reports to. The screen is itself the
 * delegate of both its content view and the smear editor, so button taps and smear results arrive
 * as overrides, and the outcome leaves through EditPhotoViewControllerDelegate.
 */
#pragma once

#include "pictures/EditPhotoView.h"
#include "pictures/MyPhoto.h"
#include "pictures/SmearPhotoViewController.h"
#include "ui/ViewController.h"

#include <memory>

// The bodies are empty, so a receiver overrides just the steps it needs; the photo passed may be
// null.
class EditPhotoViewControllerDelegate {
public:
    virtual ~EditPhotoViewControllerDelegate() = default;
    virtual void editPhotoViewRotationEditPhoto(const std::shared_ptr<MyPhoto>&) {}
    virtual void editPhotoViewSmearEditPhoto(const std::shared_ptr<MyPhoto>&) {}
    virtual void editPhotoViewRecoveryEditPhoto(const std::shared_ptr<MyPhoto>&) {}
    virtual void editPhotoViewUpdateEditPhoto(const std::shared_ptr<MyPhoto>&) {}
    virtual void editPhotoViewCancleOkEditPhoto(const std::shared_ptr<MyPhoto>&) {}
    virtual void editPhotoViewCancleCancleEditPhoto(const std::shared_ptr<MyPhoto>&) {}
};

// "编辑图片": quarter turns clockwise, the smear editor, finish hands the picture back,
// cancel (confirmed when something changed) puts the unedited image back.
class EditPhotoViewController : public ui::ViewController,
                                public EditPhotoViewDelegate,
                                public SmearPhotoViewControllerDelegate {
public:
    std::string typeName() const override { return "EditPhotoViewController"; }

    // Must be set before viewDidLoad, which hands the same object to the content view; rotation
    // changes it in place, visible to its other holders.
    std::shared_ptr<MyPhoto> editImage;
    std::shared_ptr<MyPhoto> oldPhotoData;
    std::weak_ptr<EditPhotoViewControllerDelegate> editPhotoViewControllerDelegate;

    void viewDidLoad() override;

    void cancelEditPhoto() override;
    void finishEditPhoto() override;
    void rotationEditPhoto() override;
    void smearEditPhoto() override;

    void smearPhotoViewUpdateSmearPhoto(const std::shared_ptr<MyPhoto>& photo) override;
    void smearPhotoViewRecoverySmearPhoto(const std::shared_ptr<MyPhoto>& photo) override;

    void notifyUserKickout();
    std::shared_ptr<EditPhotoView> contentView() const { return contentView_; }

private:
    void pop();
    // Null until viewDidLoad; the edit methods use it without a check, so they must run after
    // that.
    std::shared_ptr<EditPhotoView> contentView_;
};
