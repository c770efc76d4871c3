/*
 * Styles the tab bar and animates the change to a tapped tab. A switch is refused while another is
 * running, while a login is needed, or when the tab is already selected. bAnimating ties the steps
 * together: it is set when a slide starts and cleared when the animation stops.
 */
#include "shell/IMTabBarController.h"

#include "base/screen/ColorAdditions.h"
#include "shell/IMAppDelegate.h"
#include "ui/Image.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "widgets/badge/TabBarDot.h"

#include <memory>

IMTabBarController::IMTabBarController() = default;

void IMTabBarController::viewDidLoad() {
    ui::TabBarController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::whiteColor());
    auto& bar = tabBar();
    bar.setBarTintColor(ui::Color::whiteColor());
    auto line = ui::make<ui::View>(ui::Rect{0, 0, ui::Screen::main().bounds().size.width, 0.5});
    line->setBackgroundColor(ui::Color::rgba(226 / 255.0, 226 / 255.0, 226 / 255.0));
    bar.addSubview(line);
    // The toolkit's bar has one tint for the selected image and title (the orange of both).
    bar.setSelectedTintColor(ColorAdditions::imQvOrangeColor());
    ui::TabBarItem::appearanceTitlePositionAdjustment() = {0, -3};
    refreshItems();
}

void IMTabBarController::viewDidLayoutSubviews() {
    ui::TabBarController::viewDidLayoutSubviews();
    TabBarDot::placeAll(tabBar());
}

bool IMTabBarController::needLoginWithViewController(ui::ViewController&) {
    return IMAppDelegate::needLogin(true);
}

bool IMTabBarController::transitionViewController(ui::ViewController& controller) {
    // Checked before the login test, so a tap during a running slide does not bring up the login
    // request.
    if (bAnimating)
        return false;
    if (needLoginWithViewController(controller))
        return false;
    if (selectedViewController() == &controller)
        return false;
    bAnimating = true;
    auto view = controller.view();
    const double width = ui::Screen::main().bounds().size.width;
    ui::Rect end = view->frame();
    ui::Rect start = end;
    // On a screen 375 wide the view starts 75 to the right of its final place.
    start.origin.x += width / 5;
    // Set without animation, so that the slide begins at the offset, transparent state instead of
    // animating towards it.
    ui::View::performWithoutAnimation([&] {
        view->setFrame(start);
        view->setAlpha(0);
    });
    std::weak_ptr<ui::ViewController> weak = std::static_pointer_cast<ui::ViewController>(shared_from_this());
    ui::View::animate(
        kSwitchDuration, 0, ui::AnimationCurve::EaseOut,
        [view, end] {
            view->setFrame(end);
            view->setAlpha(1);
        },
        [weak](bool finished) {
            if (auto self = std::dynamic_pointer_cast<IMTabBarController>(weak.lock()))
                self->animationDidStopFinished(finished);
        });
    // True means that the slide has started, not that it has ended.
    return true;
}
