/*
 * Guards a navigation stack against overlapping moves and keeps the bar's visibility in step with
 * the top screen. Pushes and pops pass through one flag: an accepted move raises it, and a delayed
 * call lowers it once the slide should be over. The transparent variant runs the guarded move
 * first, then updates its weak list of bar-hiding screens or sets the bar directly. After a pop,
 * the bar follows from whether the new top screen is in that list.
 */
#include "widgets/navigation/IMNavigationController.h"

#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "widgets/IMBaseViewController.h"

#include <algorithm>

IMNavigationController::IMNavigationController(std::shared_ptr<ui::ViewController> root)
    : ui::NavigationController(std::move(root)) {}

IMNavigationController::~IMNavigationController() {
    // The delayed reset captures this, so it must not outlive the controller.
    fd::cancelPreviousPerformRequests(this);
}

// A dropped request also lowers the flag, so of three quick pushes the first runs, the second is
// dropped and the third is accepted, even if the first slide has not ended.
bool IMNavigationController::beginTransition(bool animated) {
    if (shouldIgnorePushingViewControllers) {
        shouldIgnorePushingViewControllers = false;
        return false;
    }
    shouldIgnorePushingViewControllers = true;
    // The toolkit has no did-show call: the transition ends after its slide.
    fd::cancelPreviousPerformRequests(this);
    // The flag outlasts the slide by kIgnoreResetDelay; without animation it stays up for just
    // that 0.1. Earlier resets are cancelled first, or an old one could lower the flag in the
    // middle of this move.
    const double shown = animated ? ui::NavigationController::kTransitionDuration : 0;
    fd::performAfterDelay(this, shown + kIgnoreResetDelay, [this] { shouldIgnorePushingViewControllers = false; });
    return true;
}

void IMNavigationController::pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) {
    if (!controller)
        return;
    // The first screen of an empty stack keeps the tab bar; later ones hide it. This has to be set
    // before the toolkit's push runs.
    if (!viewControllers().empty())
        controller->hidesBottomBarWhenPushed = true;
    if (!beginTransition(animated))
        return;
    ui::NavigationController::pushViewController(std::move(controller), animated);
}

std::shared_ptr<ui::ViewController> IMNavigationController::popViewController(bool animated) {
    if (!beginTransition(animated))
        return nullptr;
    FD_LOG("popToViewController:(BOOL)animated");
    return ui::NavigationController::popViewController(animated);
}

std::vector<std::shared_ptr<ui::ViewController>> IMNavigationController::popToViewController(
    const ui::ViewController* controller, bool animated) {
    if (!beginTransition(animated))
        return {};
    FD_LOG("popToViewController:(UIViewController *)viewController animated:(BOOL)animated");
    return ui::NavigationController::popToViewController(controller, animated);
}

std::vector<std::shared_ptr<ui::ViewController>> IMNavigationController::popToRootViewController(bool animated) {
    // The drop check is repeated here because beginTransition is skipped for a lone root. Past
    // this point the flag is down, so the call below cannot refuse and its result is ignored.
    if (shouldIgnorePushingViewControllers) {
        shouldIgnorePushingViewControllers = false;
        return {};
    }
    FD_LOG("popToRootViewControllerAnimated");
    // With only the root there is nothing to slide, and raising the flag would make the next push
    // be dropped.
    if (viewControllers().size() > 1)
        beginTransition(animated);
    return ui::NavigationController::popToRootViewController(animated);
}

bool IMNavigationController::isSettled() const {
    return !shouldIgnorePushingViewControllers && ui::NavigationController::isSettled();
}

void IMNavigationController::viewDidLoad() {
    ui::NavigationController::viewDidLoad();
    edgePan_ = std::make_shared<ui::ScreenEdgePanGestureRecognizer>();
    // The controller owns the recognizer, so a strong capture in its callback would keep both
    // alive for good. The controller must already be held by a shared_ptr when its view loads.
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    edgePan_->shouldBegin = [weak](ui::GestureRecognizer&) {
        auto self = std::static_pointer_cast<IMNavigationController>(weak.lock());
        return self && self->gestureRecognizerShouldBegin();
    };
    view()->addGestureRecognizer(edgePan_);
}

// The back action runs as a side effect of the question, and the answer is false on every path.
// Nothing happens at the root, or when the top screen is not an IMBaseViewController. The two
// excluded screens are matched by their typeName text, so a changed name would let the swipe act
// on them.
bool IMNavigationController::gestureRecognizerShouldBegin() {
    if (viewControllers().size() <= 1)
        return false;
    auto* top = dynamic_cast<IMBaseViewController*>(topViewController());
    if (top && top->typeName() != "IMPublishViewController" && top->typeName() != "JobInviteSucceedViewController")
        top->backAction();
    return false;
}

// ---- transparent bar

void IMTransparentNavigationController::pushTransparentViewController(std::shared_ptr<ui::ViewController> controller,
                                                                      bool animated) {
    // The argument is moved into the push, so a second reference is kept for the list.
    auto kept = controller;
    // The qualified call bypasses this class's own override, which would show the bar.
    IMNavigationController::pushViewController(std::move(controller), animated);
    addToArray(kept);
    setCurNavigationBarTransparent(true);
}

void IMTransparentNavigationController::pushViewController(std::shared_ptr<ui::ViewController> controller,
                                                           bool animated) {
    IMNavigationController::pushViewController(std::move(controller), animated);
    setCurNavigationBarTransparent(false);
}

std::shared_ptr<ui::ViewController> IMTransparentNavigationController::popViewController(bool animated) {
    auto popped = IMNavigationController::popViewController(animated);
    // A null result becomes an empty list; the bar is still worked out again from the current top
    // screen.
    resetNavigationBarWhenPopToVc(popped ? std::vector{popped} : std::vector<std::shared_ptr<ui::ViewController>>{});
    return popped;
}

std::vector<std::shared_ptr<ui::ViewController>> IMTransparentNavigationController::popToViewController(
    const ui::ViewController* controller, bool animated) {
    auto popped = IMNavigationController::popToViewController(controller, animated);
    resetNavigationBarWhenPopToVc(popped);
    return popped;
}

std::vector<std::shared_ptr<ui::ViewController>> IMTransparentNavigationController::popToRootViewController(
    bool animated) {
    auto popped = IMNavigationController::popToRootViewController(animated);
    resetNavigationBarWhenPopToVc(popped);
    return popped;
}

// An expired entry locks to null and so would match a null controller. addToArray therefore tests
// for null first, and the reset removes expired entries before it asks.
bool IMTransparentNavigationController::bInVCArray(const ui::ViewController* controller) const {
    return std::any_of(transparentVCArray_.begin(), transparentVCArray_.end(),
                       [controller](const auto& weak) { return weak.lock().get() == controller; });
}

void IMTransparentNavigationController::addToArray(const std::shared_ptr<ui::ViewController>& controller) {
    if (controller && !bInVCArray(controller.get()))
        transparentVCArray_.push_back(controller);
}

void IMTransparentNavigationController::setCurNavigationBarTransparent(bool transparent) {
    setNavigationBarHidden(transparent, true);
}

void IMTransparentNavigationController::resetNavigationBarWhenPopToVc(
    const std::vector<std::shared_ptr<ui::ViewController>>& popped) {
    // The popped screens are still held by the caller's vector, so their entries have not expired
    // and must be looked up explicitly. With A, transparent B and C stacked, popping C leaves B
    // listed and the bar hidden; popping B then removes its entry and A shows the bar.
    transparentVCArray_.erase(std::remove_if(transparentVCArray_.begin(), transparentVCArray_.end(),
                                             [&](const auto& weak) {
                                                 auto vc = weak.lock();
                                                 return !vc || std::find(popped.begin(), popped.end(), vc) !=
                                                                   popped.end();
                                             }),
                              transparentVCArray_.end());
    setCurNavigationBarTransparent(bInVCArray(topViewController()));
}
