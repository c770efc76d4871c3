#pragma once

#include "ui/GestureRecognizer.h"
#include "ui/NavigationController.h"

#include <memory>
#include <vector>

// The navigation controller of every tab and presented flow: a pushed screen hides the tab
// bar, and a push or pop that arrives while one this controller started still runs is dropped.
// The rules hold however a move is asked for: these override the toolkit's moves.
class IMNavigationController : public ui::NavigationController {
public:
    static constexpr double kIgnoreResetDelay = 0.1;

    explicit IMNavigationController(std::shared_ptr<ui::ViewController> root = nullptr);
    ~IMNavigationController() override;
    std::string typeName() const override { return "IMNavigationController"; }

    void pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) override;
    std::shared_ptr<ui::ViewController> popViewController(bool animated) override;
    std::vector<std::shared_ptr<ui::ViewController>> popToViewController(const ui::ViewController* controller,
                                                                         bool animated) override;
    std::vector<std::shared_ptr<ui::ViewController>> popToRootViewController(bool animated) override;
    // Also false while a move this controller started keeps the flag.
    bool isSettled() const override;
    void viewDidLoad() override;
    // The edge swipe: the top screen's own back action (never the toolkit's interactive pop).
    // False, as the gesture never begins.
    bool gestureRecognizerShouldBegin();
    // A rightward drag from the left edge asks gestureRecognizerShouldBegin once.
    ui::ScreenEdgePanGestureRecognizer* edgePanGestureRecognizer() const { return edgePan_.get(); }

    bool shouldIgnorePushingViewControllers = false;
    void setIgnoreYES() { shouldIgnorePushingViewControllers = true; }
    void setIgnoreNO() { shouldIgnorePushingViewControllers = false; }

protected:
    // True when a request may go on; a dropped one clears the flag.
    bool beginTransition(bool animated);

private:
    std::shared_ptr<ui::ScreenEdgePanGestureRecognizer> edgePan_;
};

// The manager tab's stack: screens pushed as transparent hide the navigation bar.
class IMTransparentNavigationController : public IMNavigationController {
public:
    using IMNavigationController::IMNavigationController;
    std::string typeName() const override { return "IMTransparentNavigationController"; }

    void pushTransparentViewController(std::shared_ptr<ui::ViewController> controller, bool animated);
    void pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) override;
    std::shared_ptr<ui::ViewController> popViewController(bool animated) override;
    std::vector<std::shared_ptr<ui::ViewController>> popToViewController(const ui::ViewController* controller,
                                                                         bool animated) override;
    std::vector<std::shared_ptr<ui::ViewController>> popToRootViewController(bool animated) override;

    bool bInVCArray(const ui::ViewController* controller) const;
    void setCurNavigationBarTransparent(bool transparent);

private:
    void addToArray(const std::shared_ptr<ui::ViewController>& controller);
    void resetNavigationBarWhenPopToVc(const std::vector<std::shared_ptr<ui::ViewController>>& popped);
    std::vector<std::weak_ptr<ui::ViewController>> transparentVCArray_;
};
