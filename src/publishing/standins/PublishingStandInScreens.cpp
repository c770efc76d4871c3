/*
 * Sets a screen's title and, on a flow's root, adds a left button that closes the flow.
 */
#include "publishing/standins/PublishingStandInScreens.h"

#include "storage/models/JobResumeModel.h"
#include "ui/NavigationController.h"

void JobPublishingStandIn::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(standInTitle());
    if (!presentedFlowRoot) return;
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    addBackButtonOnRootWithTargetActionBtnText(
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            // A presented navigation controller is dismissed whole; failing that the screen itself
            // is dismissed, and a merely pushed screen is popped.
            if (auto* nav = self->navigationController(); nav && nav->presentingViewController())
                nav->dismissViewController(true);
            else if (self->presentingViewController())
                self->dismissViewController(true);
            else if (auto* stack = self->navigationController())
                stack->popViewController(true);
        },
        "取消");
}
