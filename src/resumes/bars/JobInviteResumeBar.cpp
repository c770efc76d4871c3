/*
 * Lets the recruiter invite a job seeker to a job and afterwards offers chat in the same place. A
 * tap first asks the server which jobs fit the resume; the reply code then leads to a job panel, a
 * suggestion to publish, an invitation without a job, or straight to success. A chosen job goes
 * out through pushWithJob, and its answer ends in markPushed and the success screen or in an
 * alert. The isTessPushed flag of the shared resume decides which left half is visible.
 */
#include "resumes/bars/JobInviteResumeBar.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "resumes/bars/JobResumeDetailLookUpPhone.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "resumes/detail/JobResumeDetailPushResumeDataModel.h"
#include "resumes/search/jobs/JobInviteSteps.h"
#include "resumes/search/jobs/JobSearchJobListView.h"
#include "storage/models/JobPublishEntry.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string inviteBarText(const char* key) { return fd::Bundle::main().localizedString(key); }

// A half bar placed in the bar: `left` from the left edge, vertically centred in the 50 points.
void placeHalf(JobBaseResumeControlView& half, double left) {
    // A half bar 20 points high gets a top of (50 - 20) / 2 = 15.
    const double height = half.frame().height();
    half.setFrame(ui::Rect(left, (50 - height) / 2, half.frame().width(), height));
}
}  // namespace

void JobInviteResumeBar::initResumeControlViewWithViewController(
    std::shared_ptr<JobResumeModel> resume, const std::shared_ptr<IMBaseViewController>& screen) {
    // Must run before initView, which reads the stored resume and screen.
    JobBaseResumeControlView::initResumeControlViewWithViewController(std::move(resume), screen);
    initView();
}

void JobInviteResumeBar::initView() {
    auto self = std::static_pointer_cast<JobInviteResumeBar>(shared_from_this());
    // The button's callback is owned by the bar through the button, so it holds the bar weakly to
    // avoid a reference cycle.
    std::weak_ptr<JobInviteResumeBar> weak = self;
    detailProxy = JobResumeDetailProxy::init();
    detailProxy->setDelegate(std::static_pointer_cast<JobResumeDetailProxyDelegate>(self));

    const double width = ui::Screen::main().size().width;
    auto screen = viewController.lock();
    invitationButton = ui::Button::withType(ui::ButtonType::Custom);
    invitationButton->setFrame(ui::Rect(0, 0, width / 2, 50));
    invitationButton->setTitle(inviteBarText("job_resume_detail_invitation"));
    invitationButton->titleLabel().setFont(FontAdditions::imBigFont());
    invitationButton->setTitleColor(ColorAdditions::imQvOrangeColor());
    invitationButton->setTitleColor(ColorAdditions::imMidLightGrayColor(), ui::StateHighlighted);
    invitationButton->addTarget(
        this, [weak](ui::Control&) { if (auto s = weak.lock()) s->invitationButtonHander(); }, ui::TouchUpInside);
    addSubview(invitationButton);

    onlineChatView = initResumeControlView<JobResumeDetailOnlineChat>(resumeInfo, screen);
    onlineChatView->setFromType(1);
    placeHalf(*onlineChatView, 0);
    addSubview(onlineChatView);

    lookupPhoneView = initResumeControlView<JobResumeDetailLookUpPhone>(resumeInfo, screen);
    lookupPhoneView->setFromType(1);
    // Aligned to the right edge: on a 320-point screen a half bar 160 wide starts at 160.
    placeHalf(*lookupPhoneView, width - lookupPhoneView->frame().width());
    addSubview(lookupPhoneView);

    // Called only after the button and the chat half bar exist, as it uses both without a check.
    showLeftHalf();

    auto middle = ui::make<ui::View>(ui::Rect(dividerLeft(width), 12, 0.5, 25));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(middle);
}

void JobInviteResumeBar::showLeftHalf() {
    // A missing resume or flag counts as not yet invited, so the invitation button is shown.
    const bool pushed = resumeInfo && resumeInfo->isTessPushed.value_or(0) != 0;
    invitationButton->setHidden(pushed);
    onlineChatView->setHidden(!pushed);
}

void JobInviteResumeBar::setReportFromType(int64_t type) {
    JobBaseResumeControlView::setReportFromType(type);
    if (onlineChatView) onlineChatView->setReportFromType(type);
    if (lookupPhoneView) lookupPhoneView->setReportFromType(type);
}

// -1 tells the caller that no job panel exists yet.
int64_t JobInviteResumeBar::selectedIndex() const { return jobContentView ? jobContentView->selectedIndex : -1; }

void JobInviteResumeBar::invitationButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_jlmy_jianlxq_mfyqt_click", fd::Value());
    // The click is reported even without a resume, but the loading hint starts only when a request
    // really follows, since the reply is what hides it.
    if (!resumeInfo) return;
    IMUIUtility::showLoading(inviteBarText("Loading"));
    detailProxy->reqGetJobListByResume(*resumeInfo);
}

void JobInviteResumeBar::reqGetJobListByResumeResult(
    const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {
    // Hidden before the null check, so that an empty result does not leave the loading hint on
    // screen.
    IMUIUtility::hideLoading();
    if (!result) return;
    // A result without a code becomes -1 and ends in the general alert of the default branch.
    switch (result->code.value_or(-1)) {
    // The server offers jobs to choose from. Anything other than an array cannot fill the panel
    // and leads to the data alert.
    case 5:
        if (result->jobs.is_array())
            jobsArrived(result->jobs);
        else
            JobInviteSteps::showDataCheckFailedAlert();
        return;
    case 2:
        publishSuggestion(*result);
        return;
    case 6: {
        std::weak_ptr<JobInviteResumeBar> weak = std::static_pointer_cast<JobInviteResumeBar>(shared_from_this());
        // The callback sends the invitation with no job id; nothing is sent if the bar has gone by
        // then.
        JobInviteSteps::inviteWithoutJob(*result, viewController, [weak] {
            if (auto self = weak.lock()) self->pushWithJob(std::nullopt);
        });
        return;
    }
    // The invitation already counts as done here, so no push request follows and the bar switches
    // to chat at once.
    case 0:
        markPushed();
        showSucceedScreen(*result);
        return;
    default:
        JobInviteSteps::showResultAlert(*result);
    }
}

std::shared_ptr<JobSearchJobListView> JobInviteResumeBar::makeJobPanel(int64_t selectedIndex, bool shadow) {
    auto panel = JobSearchJobListView::create({selectedIndex, shadow});
    std::weak_ptr<JobInviteResumeBar> weak = std::static_pointer_cast<JobInviteResumeBar>(shared_from_this());
    // Weak because the bar can hold the panel in jobContentView, and the panel holds this
    // callback. A chosen id such as 42 is sent as the text "42"; no choice stays empty and is
    // passed on as such.
    panel->onSubmit = [weak](std::optional<int64_t> jobid) {
        auto self = weak.lock();
        if (!self) return;
        IMUIUtility::showLoading(inviteBarText("Loading"));
        self->pushWithJob(jobid ? std::optional<std::string>(std::to_string(*jobid)) : std::nullopt);
    };
    panel->onPublish = [weak] {
        if (auto self = weak.lock()) JobPublishEntry::loadPublishLimitedData(self->viewController.lock());
    };
    return panel;
}

void JobInviteResumeBar::showJobPanel(const fd::Value& jobs) {
    // jobContentView must already be set when this is called. The panel is filled before it is
    // shown, and the list is reloaded once it is in place.
    jobContentView->fillWithJobs(jobs);
    ui::View* host = superview();
    auto screen = viewController.lock();
    // The screen's view stands in when the bar has no superview. With neither, the panel is not
    // shown, but the loading hint is still hidden.
    if (!host && screen) host = screen->view().get();
    if (host) jobContentView->showInView(*host);
    jobContentView->jobListView->reloadData();
    IMUIUtility::hideLoading();
}

void JobInviteResumeBar::closeJobListView() {
    if (jobContentView) jobContentView->closeJobListView();
}

void JobInviteResumeBar::submitButtonClickHandler() {
    if (jobContentView) jobContentView->submitButtonClickHandler();
}

void JobInviteResumeBar::pushWithJob(const std::optional<std::string>& jobId) {
    // Without a resume nothing is sent and no answer will come.
    if (resumeInfo) detailProxy->reqPushJobByResumeWithJobId(*resumeInfo, jobId);
}

void JobInviteResumeBar::reqPushJobByResumeSuccess(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {
    // Posted before the result is examined, so search lists refresh even when the result is empty
    // or carries a refusal code.
    fd::NotificationCenter::defaultCenter().post(kRefreshSearchListNotification);
    IMUIUtility::hideLoading();
    if (!result) return;
    const int64_t code = result->code.value_or(-1);
    if (code == 2) {
        publishSuggestion(*result);
    } else if (code != 0) {
        reqPushJobByResumeFail(result->content.value_or(""));
    } else {
        markPushed();
        showSucceedScreen(*result);
    }
}

void JobInviteResumeBar::reqPushJobByResumeFail(const std::string& message) {
    // Also reached from reqPushJobByResumeSuccess, where the hint is already hidden.
    IMUIUtility::hideLoading();
    JobInviteSteps::showFailureAlert(message);
}

void JobInviteResumeBar::markPushed() {
    // The flag is set first because showLeftHalf reads it back from the resume. Being on the
    // shared object, it is also seen by the screen that opened this one.
    if (resumeInfo) resumeInfo->isTessPushed = 1;
    showLeftHalf();
}

void JobInviteResumeBar::showSucceedScreen(const JobResumeDetailPushResumeDataModel& result) {
    // Comes before the screen check, so the count is stored even if the detail screen has gone and
    // nothing can be pushed.
    auto next = JobInviteSteps::storeCountAndMakeSucceedScreen(result);
    auto screen = viewController.lock();
    if (!next || !screen || !screen->navigationController()) return;
    next->hidesBottomBarWhenPushed = true;
    screen->navigationController()->pushViewController(next, true);
}

void JobInviteResumeBar::publishSuggestion(const JobResumeDetailPushResumeDataModel& result) {
    // Serves code 2 from both the job list reply and the push reply. A missing title or content
    // becomes empty text.
    JobInviteSteps::publishAlert(result.title.value_or(""), result.content.value_or(""),
                                 inviteBarText("job_resume_detail_pushresume_publish"), inviteBarText("Cancel"),
                                 viewController);
}
