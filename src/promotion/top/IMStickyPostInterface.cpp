/*
 * Picks the flow's first screen from the post's state code, gives it the opener's delegate and
 * pushes it from the host.
 */
#include "promotion/top/IMStickyPostInterface.h"

#include "promotion/top/IMStickyPostCodes.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostWithCreateViewController.h"
#include "promotion/top/IMStickyPostWithStateViewController.h"
#include "ui/NavigationController.h"

void IMStickyPostInterface::initStickyPostWithViewControllerWithStickyPostReqInfoWithDelegate(
    const std::shared_ptr<IMBaseViewController>& host, const std::shared_ptr<IMStickyPostReqInfo>& info,
    const std::shared_ptr<IMStickyPostDelegate>& delegate) {
    if (!host || !info) return;
    std::shared_ptr<IMStickyPostBaseViewController> screen;
    switch (info->stickyPostState) {
    case IMStickyPostCode::kNone:
        screen = IMStickyPostWithCreateViewController::initWithStickyPostReqInfo(info);
        break;
    case IMStickyPostCode::kImmediate:
    case IMStickyPostCode::kFree:
    case IMStickyPostCode::kPlanned:
        screen = IMStickyPostWithStateViewController::initWithStickyPostReqInfo(info);
        break;
    // A code outside the four, such as 1 or 3, returns before the host is changed or anything is
    // pushed.
    default:
        return;
    }
    // The screen holds this weakly, so the opener has to keep its delegate alive to hear of
    // results.
    screen->delegate = delegate;
    host->hidesBottomBarWhenPushed = true;
    if (auto* nav = host->navigationController()) nav->pushViewController(screen, true);
}
