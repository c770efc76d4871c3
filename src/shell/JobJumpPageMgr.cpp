/*
 * Resolves a link to a place in the desk. The start screen is looked up first, then the link is
 * compared with the table of tab links and after that with the links that push a screen. An
 * unknown link of the scheme pushes a plain base screen, and other usable text opens the operation
 * page through the application delegate. Pushes and pops act on the start screen's own navigation
 * stack, while tab selection goes through the delegate's tab controller.
 */
#include "shell/JobJumpPageMgr.h"

#include "circle/publish/JobPublishStateViewController.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "company/entries/JobCompanySettingEntry.h"
#include "positions/manager/JobManagerTabEntry.h"
#include "shell/IMAppDelegate.h"
#include "shell/IMOperationViewController.h"
#include "shell/IMTabBarController.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/navigation/IMNavigationController.h"

#include <algorithm>
#include <cctype>

JobJumpPageMgr& JobJumpPageMgr::sharedInstance() {
    static JobJumpPageMgr manager;
    return manager;
}

bool JobJumpPageMgr::isUsableText(const std::optional<std::string>& text) {
    // Must come first, as the copy below dereferences the optional.
    if (!text || text->empty())
        return false;
    std::string upper = *text;
    // The unsigned char parameter matters: std::toupper has undefined behaviour for negative
    // values, which bytes of non-ASCII text can be. The upper-case copy makes null, Null and NULL
    // all count as unusable.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL" && *text != "(null)";
}

std::shared_ptr<ui::ViewController> JobJumpPageMgr::getCurrentViewController() const {
    // The screen is held weakly, so the manager never keeps it alive; once it is gone, the lookup
    // falls through to the desk.
    if (auto current = currentViewController_.lock())
        return current;
    auto app = IMAppDelegate::imAppDelegate();
    auto tabs = app ? app->mainTabVC() : nullptr;
    if (!tabs)
        return nullptr;
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs->selectedViewController());
    if (!stack)
        return nullptr;
    auto* visible = stack->visibleViewController();
    // The stack gives a raw pointer. Turning it into an owning one keeps the start screen alive
    // while the jump switches tabs and pops.
    return visible ? visible->shared_from_this() : nullptr;
}

void JobJumpPageMgr::selectTab(size_t index) {
    if (auto app = IMAppDelegate::imAppDelegate(); app && app->mainTabVC())
        app->mainTabVC()->setSelectedIndex(index);
}

void JobJumpPageMgr::popStart(const std::shared_ptr<ui::ViewController>& start) {
    auto* stack = start ? dynamic_cast<IMNavigationController*>(start->navigationController()) : nullptr;
    // With fewer than two screens there is nothing above the root to pop.
    if (stack && stack->viewControllers().size() >= 2)
        stack->popToRootViewController(true);
}

void JobJumpPageMgr::pushOnStart(const std::shared_ptr<ui::ViewController>& start,
                                 std::shared_ptr<ui::ViewController> screen) {
    // A start screen outside an IMNavigationController, or a missing screen to push, ends the jump
    // without any change.
    auto* stack = start ? dynamic_cast<IMNavigationController*>(start->navigationController()) : nullptr;
    if (!stack || !screen)
        return;
    screen->hidesBottomBarWhenPushed = true;
    stack->pushViewController(std::move(screen), true);
}

void JobJumpPageMgr::jumpViewControllerMgrWithModle(const JobJumpPageModel& model) {
    // Must be taken before a tab is selected. The fallback is the visible screen of the selected
    // tab, so a later lookup could name a screen of the new tab, and popStart would then pop that
    // tab's stack instead of the one the user left.
    auto start = getCurrentViewController();
    if (!isUsableText(model.url))
        return;
    const std::string& url = *model.url;
    // Searching backwards from position 0 tests the prefix only, so text with tjob: further in
    // goes to the operation page.
    if (url.rfind(kScheme, 0) == 0) {
        struct TabLink {
            const char* link;
            size_t tab;
        };
        static constexpr TabLink kTabLinks[] = {
            {"tjob:workbench", IMTabBarController::kMessage}, {"tjob:talent", IMTabBarController::kInvite},
            {"tjob:manager", IMTabBarController::kManager},   {"tjob:me", IMTabBarController::kMine},
            {"tjob:resume", IMTabBarController::kInvite},     {"tjob:joblist", IMTabBarController::kManager},
            {"tjob:checkphone", IMTabBarController::kManager},
        };
        for (const auto& link : kTabLinks) {
            // The whole link has to match: tjob:me selects the mine tab, while tjob:me?x=1 matches
            // no row and ends at the plain base screen below.
            if (url == link.link) {
                // Links that pick a segment pick it on the tab's root screen before the tab is selected.
                if (url == "tjob:resume")
                    if (auto app = IMAppDelegate::imAppDelegate())
                        JobInviteTalentViewController::chooseSegmentOfInviteTab(
                            app->mainTabVC().get(), JobInviteTalentViewController::kResumeSearchSegment);
                if (url == "tjob:checkphone")
                    if (auto app = IMAppDelegate::imAppDelegate(); app && app->mainTabVC()) {
                        const auto& tabs = app->mainTabVC()->viewControllers();
                        if (tabs.size() > IMTabBarController::kManager)
                            JobManagerTabEntry::showJobSeekersOnTopOf(tabs[IMTabBarController::kManager].get());
                    }
                selectTab(link.tab);
                popStart(start);
                return;
            }
        }
        if (url == "tjob:footprint") {
            pushOnStart(start, ui::make<IMRemindMsgViewController>());
            return;
        }
        if (url == "tjob:circlepublish") {
            auto screen = JobPublishStateViewController::init();
            screen->hidesBottomBarWhenPushed = true;
            pushOnStart(start, std::move(screen));
            return;
        }
        if (url == "tjob:company") {
            const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
            // Without stored company information the editor is made with no name. If make gives no
            // screen, pushOnStart drops the push.
            pushOnStart(start, JobCompanySettingEntry::make(vip ? vip->companyname : std::nullopt));
            return;
        }
        pushOnStart(start, std::make_shared<IMBaseViewController>());
        return;
    }
    auto page = std::make_shared<IMOperationViewController>();
    // The url has only chosen this branch; what the page receives is the operation, and its own
    // default stays when the model has none.
    if (model.operationDM)
        page->operationDM = model.operationDM;
    if (auto app = IMAppDelegate::imAppDelegate())
        app->pushNewViewController(page);
}
