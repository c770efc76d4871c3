#include "hub/support/JobInviteTabBadge.h"

#include "account/IMLoginProxy.h"
#include "base/screen/ColorAdditions.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/TabBarController.h"

void JobInviteTabBadge::refresh() {
    auto& login = IMLoginProxy::shareInstance();
    auto tabs = login.mainTabVC ? login.mainTabVC() : nullptr;
    if (!tabs || tabs->viewControllers().size() < 2) return;
    const auto& mem = IMMemMgr::sharedInstance();
    const bool show = mem.jobGrabUnRead + mem.jobGrabPictureUnRead > 0;
    ui::View* dot = tabs->tabBar().viewWithTag(kDotTag);
    if (!dot) {
        if (!show) return;
        const double w = tabs->tabBar().bounds().width() / static_cast<double>(tabs->viewControllers().size());
        auto made = ui::make<ui::View>(ui::Rect(w + w / 2 + 10, 3, 8, 8));
        made->layer().setCornerRadius(4);
        made->setBackgroundColor(ColorAdditions::imBadgeBkgColor());
        made->setTag(kDotTag);
        tabs->tabBar().addSubview(made);
        dot = made.get();
    }
    dot->setHidden(!show);
}
