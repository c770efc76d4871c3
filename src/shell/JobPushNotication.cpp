/*
 * Opens what a tapped push points at and records the tap. Both callbacks of the class lead to
 * handle, which sends a guest to the invite tab whatever the type, and otherwise selects a tab or
 * pushes a screen by the type text. Only the logged-in path parses the payload's content, which
 * feeds the web page branch and the biz field of the IMReport event. Both paths end in the same
 * JobReport event with a numeric code.
 */
#include "shell/JobPushNotication.h"

#include "resumes/candidates/JobCandidateListViewController.h"

#include "circle/screens/JobMyPraiseAndCommentVC.h"

#include "net/report/IMReport.h"
#include "net/report/JobReport.h"
#include "messages/remind/IMRemindMsgViewController.h"
#include "publishing/manager/JobPublishMgr.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "company/entries/JobCompanySettingEntry.h"
#include "positions/manager/JobManagerTabEntry.h"
#include "shell/IMAppDelegate.h"
#include "shell/IMOperationViewController.h"
#include "shell/IMTabBarController.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/NavigationController.h"
#include "widgets/IMBaseViewController.h"

std::optional<fd::Value> pushContentOf(const fd::Value& payload) {
    if (!payload.is_object())
        return std::nullopt;
    auto content = payload.find("content");
    if (content == payload.end() || !content->is_string())
        return std::nullopt;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead of throwing. Valid JSON of another kind, such as [1], is turned away by the object
    // check.
    fd::Value parsed = fd::Value::parse(content->get<std::string>(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return std::nullopt;
    return parsed;
}

// These are the types the handler is registered for, and each has a branch in handle. A type added
// here alone would open nothing for a logged-in user and be recorded with code 100.
JobPushNotication::JobPushNotication()
    : types{"zp_apply", "zp_rencai", "zp_job", "zp_mgr", "zp_jl", "zp_post", "zp", "zp_zs", "zp_tel",
            "zp_freeresume", "zp_qiangren", "tjob_persional_letter", "tjob_circle_comment", "tjob_quickrecruit",
            "tjob_footprint", "tjob_company", "tjob_web"} {}

namespace {

void selectTab(size_t index) {
    if (auto app = IMAppDelegate::imAppDelegate(); app && app->mainTabVC())
        app->mainTabVC()->setSelectedIndex(index);
}

// Publishing starts over the message tab's root screen.
void publishFromMessageTab() {
    auto app = IMAppDelegate::imAppDelegate();
    if (!app || !app->mainTabVC()) return;
    const auto& tabs = app->mainTabVC()->viewControllers();
    if (tabs.size() <= IMTabBarController::kMessage) return;
    std::shared_ptr<ui::ViewController> root = tabs[IMTabBarController::kMessage];
    // A tab normally holds a navigation stack, so its bottom screen is taken even when others lie
    // over it. A plain controller or an empty stack is used as it is.
    if (auto* stack = dynamic_cast<ui::NavigationController*>(root.get()); stack && !stack->viewControllers().empty())
        root = stack->viewControllers().front();
    auto& publish = JobPublishMgr::sharePublishManager();
    publish.setFromType(128);
    publish.loadPublishLimitedData(root);
}

}  // namespace

void JobPushNotication::handle(const fd::Value& payload, const std::string& type) {
    // This value stays for guests and for the branches that set no code: zp_post, the zp group,
    // tjob_quickrecruit and tjob_web.
    int code = 100;
    if (IMMemMgr::sharedInstance().bFreeLogin) {
        selectTab(IMTabBarController::kInvite);
    } else {
        // Missing or malformed content becomes an empty object, so the lookups below simply find
        // nothing: the tab types still work, tjob_web opens no page and biz is logged as NoBiz.
        const fd::Value content = pushContentOf(payload).value_or(fd::Value::object());
        if (type == "zp_apply") {
            // The job seekers are brought up on the manager tab before it is selected. Without a
            // desk, or with too few tabs, this step and the selection do nothing, yet the code is
            // still set.
            if (auto app = IMAppDelegate::imAppDelegate(); app && app->mainTabVC()) {
                const auto& tabs = app->mainTabVC()->viewControllers();
                if (tabs.size() > IMTabBarController::kManager)
                    JobManagerTabEntry::showJobSeekersOnTopOf(tabs[IMTabBarController::kManager].get());
            }
            selectTab(IMTabBarController::kManager);
            code = 10801;
        } else if (type == "zp_rencai" || type == "zp_qiangren") {
            selectTab(IMTabBarController::kInvite);
            code = 133;
        } else if (type == "zp_job") {
            selectTab(IMTabBarController::kManager);
            code = 109;
        } else if (type == "zp_mgr") {
            selectTab(IMTabBarController::kManager);
            code = 127;
        } else if (type == "zp_jl") {
            // Takes the same two steps as the tjob:resume link: the segment first, then the tab.
            if (auto app = IMAppDelegate::imAppDelegate())
                JobInviteTalentViewController::chooseSegmentOfInviteTab(app->mainTabVC().get(),
                                                                        JobInviteTalentViewController::kResumeSearchSegment);
            selectTab(IMTabBarController::kInvite);
            code = 110;
        } else if (type == "zp_post") {
            // The message tab is selected first, so that publishing starts over the tab the user
            // is looking at.
            selectTab(IMTabBarController::kMessage);
            publishFromMessageTab();
        } else if (type == "zp" || type == "zp_zs" || type == "zp_tel" || type == "zp_freeresume") {
            selectTab(IMTabBarController::kMessage);
        } else if (type == "tjob_persional_letter") {
            selectTab(IMTabBarController::kMessage);
            code = 134;
        } else if (type == "tjob_circle_comment") {
            // This branch records a click event of its own, in addition to the two tjob_push_click
            // events at the end.
            JobReport::jobPUReportWithDictionary("tjob_quanz_hfp_click", fd::Value());
            auto screen = JobMyPraiseAndCommentVC::init();
            screen->hidesBottomBarWhenPushed = true;
            if (auto app = IMAppDelegate::imAppDelegate())
                app->pushNewViewController(screen);
            code = 135;
        } else if (type == "tjob_footprint") {
            if (auto app = IMAppDelegate::imAppDelegate())
                app->pushNewViewController(ui::make<IMRemindMsgViewController>());
            code = 112;
        } else if (type == "tjob_company") {
            const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
            auto editor = JobCompanySettingEntry::make(vip ? vip->companyname : std::nullopt);
            auto app = IMAppDelegate::imAppDelegate();
            // Either the editor or the application delegate may be absent. The code is set
            // regardless, so the event counts the tap and does not prove that a screen opened.
            if (editor && app) {
                editor->hidesBottomBarWhenPushed = true;
                app->pushNewViewController(editor);
            }
            code = 120;
        } else if (type == "tjob_quickrecruit") {
            // Every candidate of every fast-hire position.
            auto list = JobCandidateListViewController::init();
            list->hidesBottomBarWhenPushed = true;
            if (auto app = IMAppDelegate::imAppDelegate())
                app->pushNewViewController(list);
        } else if (type == "tjob_web") {
            auto url = content.find("url");
            auto k = content.find("k");
            // The k field is optional but binding when present: content with just a url opens the
            // page, and so does one with k equal to tjob_web, while k as other text or as a number
            // such as 5 opens nothing.
            const bool kOk = k == content.end() || (k->is_string() && k->get<std::string>() == "tjob_web");
            if (url != content.end() && url->is_string() && kOk) {
                auto operation = std::make_shared<IMOperatinDM>();
                operation->url = url->get<std::string>();
                auto page = std::make_shared<IMOperationViewController>();
                page->isPushUrl = true;
                page->operationDM = operation;
                if (auto app = IMAppDelegate::imAppDelegate())
                    app->pushNewViewController(page);
            }
        }
        auto biz = content.find("biz");
        // The biz value is passed on with whatever JSON type it came in; the text NoBiz marks its
        // absence.
        fd::Value fields = {{"biz", biz != content.end() ? *biz : fd::Value("NoBiz")}};
        IMReport::shareIntance().logWithDictionary("tjob_push_click", fields);
    }
    // Sits outside the branch, so a guest's tap is recorded as well, with type 100, while a
    // logged-in tap produces both this event and the IMReport one.
    JobReport::jobPUReportWithDictionary("tjob_push_click", {{"type", std::to_string(code)}});
}
