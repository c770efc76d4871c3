#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <memory>
#include <string>

// The bottom pop-up: a 44-point title bar over a content screen's view, slid up from the
// bottom of the application window over a dimming background. It closes itself without
// animation when "im_dialog_close" is posted (the kick-out closes every open dialog).
class IMPopupView : public ui::View {
public:
    using ui::View::View;
    static constexpr double kTitleBarHeight = 44;
    static constexpr double kSlideDuration = 0.3;
    static constexpr const char* kDialogCloseNotification = "im_dialog_close";

    // Height: the content height plus the title bar, or 0.8 of the screen height when the
    // content height is 0 or less or the sum would exceed that.
    static std::shared_ptr<IMPopupView> initWithViewControllerTitleContentHeight(
        std::shared_ptr<ui::ViewController> content, const std::string& title, double contentHeight);
    ~IMPopupView() override;
    std::string typeName() const override { return "IMPopupView"; }

    void popupView();
    void dissmisPopupViewWithAnimated(bool animated);
    bool isShown() const { return dimming_ && dimming_->superview() != nullptr; }

    std::shared_ptr<ui::ViewController> contentViewController() const { return content_; }
    std::shared_ptr<ui::Label> titleLabel;

    // The pop-up that holds this screen, or none (the platform's imPopupView of a screen).
    static std::shared_ptr<IMPopupView> imPopupView(const ui::ViewController& controller);

private:
    std::shared_ptr<ui::ViewController> content_;
    std::shared_ptr<ui::View> dimming_;
    fd::ObserverToken closeObserver_;
};
