/*
 * Declares the sheet that offers camera, album or cancel, and the interface that hears the choice.
 * The owner sets the delegate and calls showView; from then on the sheet handles its taps and its
 * own removal.
 */
#pragma once

#include "foundation/ObserverToken.h"
#include "pictures/IMImageChooseOptionButton.h"
#include "widgets/layout/Group.h"

#include <memory>

class IMImageChooseOptionView;

class IMImageChooseOptionViewDelegate {
public:
    virtual ~IMImageChooseOptionViewDelegate() = default;
    // Empty bodies let a delegate override just the choices it cares about.
    virtual void chooseOptionViewCameraButtonOnTap(IMImageChooseOptionView&) {}
    virtual void chooseOptionViewPhotoButtonOnTap(IMImageChooseOptionView&) {}
    virtual void chooseOptionViewCancelButtonOnTap(IMImageChooseOptionView&) {}
};

// The bottom sheet "拍 照", "从相册选择", "取 消" over a dimmed window; any choice, a tap
// beside the buttons or a kick-out slides it away.
class IMImageChooseOptionView : public Group, public IMImageChooseOptionButtonDelegate {
public:
    static constexpr double kSlideDuration = 0.2;

    IMImageChooseOptionView();
    std::string typeName() const override { return "IMImageChooseOptionView"; }

    std::shared_ptr<IMImageChooseOptionButton> cancelButton, photoButton, cameraButton;
    // Held weakly and locked at each tap; with no delegate left the sheet still closes.
    std::weak_ptr<IMImageChooseOptionViewDelegate> delegate;

    void showView();
    void hidenView();
    void cancelButtonTapHandler();
    void photoButtonTapHandler();
    void cameraButtonTapHandler();
    void notifyUserKickout();

    void imImageChooseOptionButtonOnTap(IMImageChooseOptionButton& button) override;

private:
    void attach();
    // Kept as a member because the observer's handler uses a plain this pointer.
    fd::ObserverToken kickout_;
    // Set by the first attach, so that showing the sheet again does not wire the buttons twice.
    bool attached_ = false;
};
