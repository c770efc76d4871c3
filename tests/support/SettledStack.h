#pragma once

// Moves on a navigation stack driven on the manual clock, each made once the stack takes moves
// again. The app's stacks drop a push or pop that comes while an earlier move still runs or
// keeps them paused (a short delay after it), so a test or benchmark that pushes and pops in
// turn waits for the stack first, and learns whether the move was taken.
#include "ui/Driver.h"
#include "ui/NavigationController.h"

#include <memory>

namespace settled {

// Steps the manual clock until the stack takes moves (at most 2 s of it); whether it does.
inline bool untilSettled(const ui::NavigationController& stack) {
    for (int i = 0; i < 40 && !stack.isSettled(); ++i) ui::drive::advance(0.05);
    return stack.isSettled();
}

// Pushes once the stack takes moves; whether the screen is then on top.
inline bool push(ui::NavigationController& stack, const std::shared_ptr<ui::ViewController>& screen,
                 bool animated = false) {
    untilSettled(stack);
    stack.pushViewController(screen, animated);
    return stack.topViewController() == screen.get();
}

// Pops the top screen once the stack takes moves; whether one was popped.
inline bool pop(ui::NavigationController& stack, bool animated = false) {
    untilSettled(stack);
    return stack.popViewController(animated) != nullptr;
}

// Pops to the root once the stack takes moves; whether the root is then on top (a stack already
// at its root counts).
inline bool popToRoot(ui::NavigationController& stack, bool animated = false) {
    untilSettled(stack);
    stack.popToRootViewController(animated);
    const auto& screens = stack.viewControllers();
    return !screens.empty() && stack.topViewController() == screens.front().get();
}

}  // namespace settled
