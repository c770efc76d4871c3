#include "shell/RecruitingHooks.h"

#include "account/IMLoginProxy.h"
#include "company/editor/JobCompanySettingViewController.h"
#include "company/type/JobCompanyTypeViewController.h"
#include "invitations/interview/JobInviteInterviewViewController.h"
#include "invitations/grabbed/JobAlreadyInviteViewController.h"
#include "invitations/interview/JobChatInterViewController.h"
#include "invitations/result/JobInviteSucceedListViewController.h"
#include "messages/seams/MessageSeams.h"
#include "positions/manager/JobMainMgrViewController.h"
#include "publishing/choosers/JobAreaViewController.h"
#include "publishing/manager/JobPublishMgr.h"
#include "resumes/candidates/JobCandidateDetailViewController.h"
#include "hub/JobMsgHooks.h"
#include "invitations/tab/JobInviteTalentViewController.h"
#include "settings/feedback/IMFeedBackViewController.h"
#include "settings/seams/IMSettingHooks.h"
#include "shell/IMOperationViewController.h"
#include "shell/JobJumpPageMgr.h"
#include "hub/support/JobLoginGate.h"
#include "shell/IMAppDelegate.h"
#include "shell/IMOperationManager.h"

void installRecruitingHooks() {
    auto& hooks = JobMsgHooks::shared();
    hooks.operationIsNeed = [] { return IMOperationManager::shareInstance().isNeed(); };
    hooks.loadSettingOperate = [] { IMOperationManager::shareInstance().loadSettingOperate(); };
    hooks.showOperationWindow = [](const std::shared_ptr<ui::ViewController>& screen) {
        IMOperationManager::shareInstance().showOperationWindow(screen);
    };
    IMLoginProxy::shareInstance().showsNetworkHint = [](const ui::ViewController& screen) {
        return screen.typeName() == "JobMsgViewController";
    };
    JobInviteTalentViewController::takeSegmentChoices();
    // Publishing opens the grabbed list.
    JobAlreadyInviteViewController::installOpener();
    // Resume search and the resume detail's bars open the invitation result screens.
    JobInviteSucceedListViewController::installOpener();
    MessageSeams::shared().registerScreen("IMFeedBackViewController",
                                          [] { return std::make_shared<IMFeedBackViewController>(); });
    // The hub presents the company type chooser.
    JobCompanyTypeViewController::install();
    // The hub, job posting and the batch shop form open the company profile editor.
    JobCompanySettingViewController::install();
    // The hub, resume search and the phone binding reach the publishing manager.
    JobPublishMgr::installEntry();
    // The candidate detail's "约来聊聊" opens the interview invitation form.
    JobCandidateDetailViewController::inviteFormMaker() = [](std::shared_ptr<JobResumeModel> candidate) {
        return std::static_pointer_cast<ui::ViewController>(JobInviteInterviewViewController::initWithModel(std::move(candidate)));
    };
    // The desk's manager tab is position management's screen.
    JobMainMgrViewController::install();
    // The posting work-place chooser's district row opens the district chooser.
    JobAreaViewController::installForWorkPlace();
    // The chat's "邀请面试" opens the invitation form by its name.
    JobChatInterViewController::registerWithChat();
    // The settings and mine screens reach the operations, the page jumps and the login screen.
    auto& settings = IMSettingHooks::shared();
    settings.operationInfoWithType = [](uint64_t kind) { return IMOperationManager::shareInstance().operationInfoWithType(kind); };
    settings.operationPage = [](std::shared_ptr<IMOperatinDM> operation) {
        auto page = std::make_shared<IMOperationViewController>();
        page->operationDM = std::move(operation);
        return std::static_pointer_cast<ui::ViewController>(page);
    };
    settings.jumpPage = [](const std::shared_ptr<ui::ViewController>& from, const std::optional<std::string>& url,
                           std::shared_ptr<IMOperatinDM> operation) {
        auto& jumps = JobJumpPageMgr::sharedInstance();
        jumps.setCurrentViewController(from);
        jumps.jumpViewControllerMgrWithModle(JobJumpPageModel{url, std::nullopt, std::move(operation)});
    };
    settings.loginViewController = [] {
        auto app = IMAppDelegate::imAppDelegate();
        return app ? app->loginViewController() : nullptr;
    };
    // Resume search asks guests to log in.
    JobLoginGate::hook() = [](bool ask) { return IMAppDelegate::needLogin(ask); };
}
