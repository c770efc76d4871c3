#pragma once

#include "foundation/ObserverToken.h"
#include "storage/models/IMOperatinDM.h"
#include "ui/View.h"

#include <memory>

namespace ui {
class Button;
class Image;
class ImageView;
}  // namespace ui

class IMOperationWindowDelegate {
public:
    virtual ~IMOperationWindowDelegate() = default;
    virtual void cancelOperationActivity() {}
    virtual void joinOperationActivity() {}
    virtual void loadOperationActivityFail() {}
    // Asked without checking whether the delegate answers: may the pop-up show now?
    virtual bool willShowOperationActivity() = 0;
    virtual void didShowOperationActivity() {}
};

// The operation pop-up: the picture over a dimmed screen with a close button at its corner; a
// tap on the picture opens the operation. "im_dialog_close" removes it.
class IMOperationWindow : public ui::View {
public:
    static constexpr double kFadeDuration = 1.0;
    static constexpr double kCloseSize = 30;

    static std::shared_ptr<IMOperationWindow> initWithOperationDMWithDelegate(
        const IMOperatinDM& operation, std::weak_ptr<IMOperationWindowDelegate> delegate);
    std::string typeName() const override { return "IMOperationWindow"; }

    // Loads the picture, then shows it when the delegate agrees.
    void showOperationWindow();
    void pictureLoaded(std::shared_ptr<ui::Image> image);
    void showActiveImage();
    void closeActive();
    void goToActivtyPage();
    void notifyUserKickout() { removeFromSuperview(); }

    // Where the close button goes for a picture of w x h drawn aspect-fit in a content view of
    // contentWidth x contentHeight: the picture's top-right corner.
    static ui::Point closeButtonOrigin(double contentWidth, double contentHeight, double w, double h);

    IMOperatinDM operationDM;
    std::weak_ptr<IMOperationWindowDelegate> delegate;
    ui::View* activityContentView() const { return content_.get(); }
    ui::Button* closeButton() const { return close_.get(); }

private:
    IMOperationWindow() = default;
    void build();

    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::ImageView> picture_;
    std::shared_ptr<ui::Button> close_;
    fd::ObserverToken dialogClose_;
};
