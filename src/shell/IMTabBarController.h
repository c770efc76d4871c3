#pragma once

#include "ui/TabBarController.h"

// The desk's tab bar controller: the bar's look, the new tab's screen sliding in from the
// right while it fades in, and in guest mode every switch refused with the request to log in.
class IMTabBarController : public ui::TabBarController {
public:
    enum Tab : size_t { kMessage = 0, kInvite = 1, kManager = 2, kMine = 3 };
    static constexpr double kSwitchDuration = 0.15;

    IMTabBarController();
    std::string typeName() const override { return "IMTabBarController"; }
    void viewDidLoad() override;
    // Puts the screens' unread dots over their tabs, now that the bar has its width.
    void viewDidLayoutSubviews() override;

    // The application delegate's needLogin with ask: true when the user was asked.
    bool needLoginWithViewController(ui::ViewController& controller);
    // Decides a switch to the tapped tab's controller and starts its animation when allowed.
    bool transitionViewController(ui::ViewController& controller);
    // The switch animation stopped, finished or not: an interrupted switch must not keep
    // tab switching blocked.
    void animationDidStopFinished(bool finished) { bAnimating = false; }

    bool bAnimating = false;
};
