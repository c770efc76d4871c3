/*
 * Picks one of two pages from the placement state in the request record, then fills that page with
 * the fetched state. The page pointer set while building is what later routes the answer, so the
 * two steps depend on each other. A successful cancellation waits, then hides the loading view,
 * reports to the opener and leaves the screen; a failed one shows a hint and stays.
 */
#include "promotion/top/IMStickyPostWithStateViewController.h"

#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"
#include "foundation/Log.h"
#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostStateWithNowAndFree.h"
#include "promotion/top/IMStickyPostStateWithPlan.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

std::shared_ptr<IMStickyPostWithStateViewController> IMStickyPostWithStateViewController::initWithStickyPostReqInfo(
    std::shared_ptr<IMStickyPostReqInfo> info) {
    return std::make_shared<IMStickyPostWithStateViewController>(std::move(info));
}

IMStickyPostWithStateViewController::IMStickyPostWithStateViewController(std::shared_ptr<IMStickyPostReqInfo> info)
    : StickyPostContainer(std::move(info)) {}

void IMStickyPostWithStateViewController::buildStickyPostView() {
    setTitle(fd::Bundle::main().localizedString("business_stickypost_title"));
    const auto screen = ui::Screen::main().size();
    const ui::Rect frame{0, 0, screen.width, screen.height - 64};
    auto host = std::static_pointer_cast<IMBaseViewController>(shared_from_this());
    std::shared_ptr<StickyPostStatePage> page;
    switch (stickyPostReqInfo->stickyPostState) {
    case IMStickyPostCode::kImmediate:
    case IMStickyPostCode::kFree:
        // The chained assignment keeps the typed pointer for the later answer and the base pointer
        // for the common setup below.
        page = stateNowView = IMStickyPostStateWithNowAndFree::initWithStickyPostReqInfo(stickyPostReqInfo);
        break;
    case IMStickyPostCode::kPlanned:
        page = statePlanView = IMStickyPostStateWithPlan::initWithStickyPostReqInfo(stickyPostReqInfo);
        break;
    default:
        FD_LOG("%s", "Error State Value!");
        // There is no page to set up, and the lines below would dereference null. The request is
        // still sent after loading, and its answer is then only logged.
        return;
    }
    page->setFrame(frame);
    page->setViewController(host);
    page->delegate = delegate;
    page->setStickyPostProxy(stickyPostProxy);
    view()->addSubview(page);
}

void IMStickyPostWithStateViewController::sendStickyPostRequest() {
    stickyPostProxy->reqStickyPostStateInfoWithStickyPostReqInfo(*stickyPostReqInfo);
}

void IMStickyPostWithStateViewController::reqStickyPostStateInfoSuccess(const std::shared_ptr<IMStickyPostStateDataModel>& state) {
    stickyPostRequestDone();
    // Routing goes by which page was built, not by the content of the answer; one build sets at
    // most one of the two pointers.
    if (stateNowView) stateNowView->setStickyPostStateDM(state);
    else if (statePlanView) statePlanView->setStickyPostStateDM(state);
    else FD_LOG("%s", "Error State Value!");
}

void IMStickyPostWithStateViewController::reqStickyPostStateInfoFail(const std::string&) { stickyPostRequestFailed(); }

void IMStickyPostWithStateViewController::cancelStickyPostSuccess(const std::string& message) {
    // The wait keeps the screen alive, so the loading view always comes down.
    auto self = std::static_pointer_cast<IMStickyPostWithStateViewController>(shared_from_this());
    fd::performAfterDelay(this, kCancelDelay, [self, message] { self->p_cancelStickyPostSuccess(message); });
}

void IMStickyPostWithStateViewController::p_cancelStickyPostSuccess(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock(message, nullptr);
    // The opener is held weakly and may be gone, in which case only the report is skipped. It
    // hears `kNone` before the pop, while this screen is still on the stack.
    if (auto opener = delegate.lock()) opener->cancelStickyPostSuccessWithStickyPostState(*stickyPostReqInfo, IMStickyPostCode::kNone);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// Unlike the success path, this runs at once and neither reports to the opener nor pops.
void IMStickyPostWithStateViewController::cancelStickyPostFail(const std::string& message) {
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}
