#include "hub/support/JobInviteTabBadge.h"

#include "account/IMLoginProxy.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/TabBarController.h"
#include "widgets/badge/TabBarDot.h"

void JobInviteTabBadge::refresh() {
    auto& login = IMLoginProxy::shareInstance();
    auto tabs = login.mainTabVC ? login.mainTabVC() : nullptr;
    if (!tabs || tabs->viewControllers().size() < 2) return;
    const auto& mem = IMMemMgr::sharedInstance();
    const bool show = mem.jobGrabUnRead + mem.jobGrabPictureUnRead > 0;
    TabBarDot::show(tabs->tabBar(), kDotTag, 1, show, show);
}
