/*
 * Ends a successful submit: hides the loading view, shows the message, tells the delegate and
 * leaves the buying screens.
 */
#include "promotion/top/StickyPostFinish.h"

#include "promotion/top/IMStickyPostBase.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

namespace StickyPostFinish {

void finish(IMStickyPostBase& view, const std::string& message, int64_t optionType, int64_t state, ChangeReport change) {
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock(message, nullptr);
    auto host = view.viewController();
    auto* nav = host ? host->navigationController() : nullptr;
    const auto delegate = view.delegate.lock();
    if (optionType == IMStickyPostOption::kChange) {
        // `change` points to a delegate member function picked by the caller; a null one skips the
        // report but not the pop.
        if (delegate && change) ((*delegate).*change)(*view.stickyPostReqInfo, state);
        if (!nav) return;
        const auto stack = nav->viewControllers();
        // Goes back two screens: in a stack of 4 the target is index 1. With fewer than 3 nothing
        // is popped, which also keeps the unsigned subtraction from wrapping.
        if (stack.size() >= 3) nav->popToViewController(stack[stack.size() - 3].get(), true);
    } else if (optionType == IMStickyPostOption::kNew) {
        if (delegate) delegate->submitStickyPostSuccessWithStickyPostState(*view.stickyPostReqInfo, state);
        if (nav) nav->popViewController(true);
    }
}

}  // namespace StickyPostFinish
