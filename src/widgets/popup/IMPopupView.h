#pragma once

#include "foundation/ObserverToken.h"
#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/ViewController.h"

#include <functional>
#include <optional>
#include <string>

// Shows a view controller's view in a white sheet that slides up from the bottom of the
// application window, under a 44-point title bar. While attached, the pop-up and its view
// controller hold each other (the controller through `imPopupView`); closing breaks the pair.
class IMPopupView : public ui::View {
public:
    static constexpr double kTitleBarHeight = 44;

    // Attaches a new pop-up to the controller and loads the controller's view (shows nothing yet).
    static std::shared_ptr<IMPopupView> initWithViewControllerTitleContentHeight(
        const std::shared_ptr<ui::ViewController>& vc, const std::optional<std::string>& title, double contentHeight);
    // The controller's pop-up (nullptr when none is attached).
    static std::shared_ptr<IMPopupView> imPopupView(const ui::ViewController& vc);
    static void setImPopupView(ui::ViewController& vc, std::shared_ptr<IMPopupView> popup);
    // The sheet height for a content height: 80 % of the screen for h <= 0, else h + 44 at
    // most 80 % of the screen.
    static double sheetHeightFor(double contentHeight);

    IMPopupView();
    ~IMPopupView() override;
    std::string typeName() const override { return "IMPopupView"; }

    void popupView();
    void popupViewWithContentHeightTitle(double contentHeight, const std::optional<std::string>& title);
    // A button at the right end of the title bar; call after showing.
    void addFinishBtnTargetAction(const std::string& title, std::function<void()> action);
    void dissmisPopupViewWithAnimated(bool animated);
    // Shortens every direct subview of `view` that reaches below its bottom.
    static void layoutContentSubviews(ui::View& view);
    void bkgButtonClicked() { dissmisPopupViewWithAnimated(true); }
    void notifyUserKickout() { dissmisPopupViewWithAnimated(false); }

    double popupViewHeight() const { return popupViewHeight_; }
    const std::optional<std::string>& title() const { return title_; }

    std::shared_ptr<ui::Button> bkgBtn;
    std::shared_ptr<ui::View> popupSheet;  // the white sheet that slides
    std::shared_ptr<ui::View> titleView;
    std::shared_ptr<ui::Label> titleLabel;
    std::shared_ptr<ui::View> contentView;
    std::shared_ptr<ui::Button> finishBtn;

private:
    void initControl();
    void detach();

    std::shared_ptr<ui::ViewController> viewCtrl_;
    std::optional<std::string> title_;
    double popupViewHeight_ = 0;
    fd::ObserverToken kickout_;
};
