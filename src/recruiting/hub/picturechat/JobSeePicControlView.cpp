/*
 * Runs the invitation flow from the bar under a resume. A tap on the invite button asks
 * detailProxy for matching jobs, and the result code leads to the job panel, an alert, an
 * invitation without a job, or straight to success. A job confirmed in the panel goes through
 * pushWithJob, whose answer returns to this class as the proxy's delegate. Success marks the
 * shared resumeInfo as pushed, which swaps the invite button for the online chat half.
 */
#include "recruiting/hub/picturechat/JobSeePicControlView.h"

#include "base/net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/NotificationCenter.h"
#include "foundation/Value.h"
#include "recruiting/resumes/bars/JobResumeDetailLookUpPhone.h"
#include "recruiting/resumes/bars/JobResumeDetailOnlineChat.h"
#include "recruiting/resumes/detail/JobResumeDetailPushResumeDataModel.h"
#include "recruiting/search/jobs/JobInviteSteps.h"
#include "recruiting/search/jobs/JobSearchJobListView.h"
#include "storage/models/JobPublishEntry.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/IMUIUtility.h"

namespace {
std::string picBarText(const char* key) { return fd::Bundle::main().localizedString(key); }

// Vertically centred in the 50 points, `left` from the bar's left edge.
void placeHalf(JobBaseResumeControlView& half, double left) {
    const double height = half.frame().height();
    // A half 30 points high gets its top at (50 - 30) / 2 = 10.
    half.setFrame(ui::Rect(left, (50 - height) / 2, half.frame().width(), height));
}
}  // namespace

JobSeePicControlView::~JobSeePicControlView() {
    // The panel's table may outlive this bar if something else still holds it, so its data source
    // and delegate are detached here.
    if (jobContentView && jobContentView->jobListView) {
        jobContentView->jobListView->dataSource.reset();
        jobContentView->jobListView->setDelegate(nullptr);
    }
}

void JobSeePicControlView::initResumeControlViewWithViewController(
    std::shared_ptr<JobResumeModel> resume, const std::shared_ptr<IMBaseViewController>& screen) {
    // The resume is moved into the base call, so everything after it must use resumeInfo and not
    // the parameter.
    JobBaseResumeControlView::initResumeControlViewWithViewController(std::move(resume), screen);
    initView();
}

void JobSeePicControlView::initView() {
    auto self = std::static_pointer_cast<JobSeePicControlView>(shared_from_this());
    std::weak_ptr<JobSeePicControlView> weak = self;
    detailProxy = JobResumeDetailProxy::init();
    detailProxy->setDelegate(std::static_pointer_cast<JobResumeDetailProxyDelegate>(self));

    const double width = ui::Screen::main().size().width;
    auto screen = viewController.lock();
    invitationButton = ui::Button::withType(ui::ButtonType::Custom);
    invitationButton->setFrame(ui::Rect(0, 0, width / 2, 50));
    invitationButton->setTitle(picBarText("job_resume_detail_invitation"));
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
    // Right-aligned by its own width: on a 375-point screen, a half 187 points wide starts at 188.
    placeHalf(*lookupPhoneView, width - lookupPhoneView->frame().width());
    addSubview(lookupPhoneView);

    // Reads both left-side views without a null check, so it can run only after they have been
    // created.
    showLeftHalf();

    // The 0.5-point divider is shifted by half its thickness to sit on the centre line: at width
    // 375 it covers 187.25 to 187.75.
    auto middle = ui::make<ui::View>(ui::Rect(width / 2 - 0.25, 12, 0.5, 25));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    addSubview(middle);
}

void JobSeePicControlView::showLeftHalf() {
    // No resume, or one without the flag, counts as not pushed and shows the invite button.
    const bool pushed = resumeInfo && resumeInfo->isTessPushed.value_or(0) != 0;
    invitationButton->setHidden(pushed);
    onlineChatView->setHidden(!pushed);
}

void JobSeePicControlView::setReportFromType(int64_t type) {
    JobBaseResumeControlView::setReportFromType(type);
    // The halves do not exist until initView has run, so a type set earlier reaches only the base
    // class.
    if (onlineChatView) onlineChatView->setReportFromType(type);
    if (lookupPhoneView) lookupPhoneView->setReportFromType(type);
}

int64_t JobSeePicControlView::selectedIndex() const { return jobContentView ? jobContentView->selectedIndex : -1; }

void JobSeePicControlView::invitationButtonHander() {
    JobReport::jobPUReportWithDictionary("tjob_jlmy_jianlxq_mfyqt_click", fd::Value());
    // Checked before the loading sign appears, as without a resume no request is sent and no
    // answer would come to hide it.
    if (!resumeInfo) return;
    IMUIUtility::showLoading(picBarText("Loading"));
    detailProxy->reqGetJobListByResume(*resumeInfo);
}

void JobSeePicControlView::reqGetJobListByResumeResult(
    const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {
    IMUIUtility::hideLoading();
    if (!result) return;
    // A missing code becomes -1 and ends in the default alert.
    switch (result->code.value_or(-1)) {
    case 5:
        // Code 5 promises jobs to choose from; anything but an array gets the data check alert, so
        // the panel is only filled from an array.
        if (result->jobs.is_array())
            createdJobListView(result->jobs);
        else
            JobInviteSteps::showDataCheckFailedAlert();
        return;
    case 2:
        publishSuggestion(*result);
        return;
    case 6: {
        // The invitation goes on only if the callback runs, and then pushes with no job id. The
        // weak pointer lets the bar go away while the step is still open.
        std::weak_ptr<JobSeePicControlView> weak = std::static_pointer_cast<JobSeePicControlView>(shared_from_this());
        JobInviteSteps::inviteWithoutJob(*result, viewController, [weak] {
            if (auto self = weak.lock()) self->pushWithJob(std::nullopt);
        });
        return;
    }
    case 0:
        succeed(*result);
        return;
    default:
        JobInviteSteps::showResultAlert(*result);
    }
}

void JobSeePicControlView::createdJobListView(const fd::Value& jobs) {
    // The panel and its callbacks are made once; later lists reuse them and only replace the rows.
    if (!jobContentView) {
        jobContentView = JobSearchJobListView::create({-1, true});
        // This bar owns the panel and the panel owns the callbacks, so they hold the bar weakly to
        // avoid a cycle.
        std::weak_ptr<JobSeePicControlView> weak = std::static_pointer_cast<JobSeePicControlView>(shared_from_this());
        jobContentView->onSubmit = [weak](std::optional<int64_t> jobid) {
            auto self = weak.lock();
            if (!self) return;
            IMUIUtility::showLoading(picBarText("Loading"));
            // The id is passed on as text, 42 becoming "42"; no id stays empty and pushes without
            // a job.
            self->pushWithJob(jobid ? std::optional<std::string>(std::to_string(*jobid)) : std::nullopt);
        };
        jobContentView->onPublish = [weak] {
            if (auto self = weak.lock())
                JobPublishEntry::loadPublishLimitedData(self->viewController.lock());
        };
    }
    // The rows are made anew for every list: a list without jobs leaves nothing chosen.
    jobContentView->selectedIndex = -1;
    jobContentView->fillWithJobs(jobs);
    // The bar's superview is preferred as host, with the screen's own view as fallback when the
    // bar is not in a view; with neither, the panel is filled but not shown.
    ui::View* host = superview();
    auto screen = viewController.lock();
    if (!host && screen) host = screen->view().get();
    if (host) jobContentView->showInView(*host);
    jobContentView->jobListView->reloadData();
    IMUIUtility::hideLoading();
}

void JobSeePicControlView::closeJobListView() {
    if (jobContentView) jobContentView->closeJobListView();
}

void JobSeePicControlView::submitButtonClickHandler() {
    if (jobContentView) jobContentView->submitButtonClickHandler();
}

void JobSeePicControlView::pushWithJob(const std::optional<std::string>& jobId) {
    if (resumeInfo) detailProxy->reqPushJobByResumeWithJobId(*resumeInfo, jobId);
}

void JobSeePicControlView::reqPushJobByResumeSuccess(const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {
    // Posted before the result is examined, so an empty answer or a refusal code delivered here
    // also triggers it.
    fd::NotificationCenter::defaultCenter().post(kRefreshSearchListNotification);
    IMUIUtility::hideLoading();
    if (!result) return;
    // Code 2 offers publishing and 0 succeeds. All other codes, including a missing one read as
    // -1, go to the failure handler with the reply's content, or with an empty message when there
    // is none.
    const int64_t code = result->code.value_or(-1);
    if (code == 2)
        publishSuggestion(*result);
    else if (code != 0)
        reqPushJobByResumeFail(result->content.value_or(""));
    else
        succeed(*result);
}

void JobSeePicControlView::reqPushJobByResumeFail(const std::string& message) {
    // The proxy can call this method directly, without passing through the success handler, so the
    // loading sign has to be hidden here as well.
    IMUIUtility::hideLoading();
    JobInviteSteps::showFailureAlert(message);
}

void JobSeePicControlView::succeed(const JobResumeDetailPushResumeDataModel& result) {
    // Must be set before showLeftHalf, which reads this flag to choose between the invite button
    // and the chat half.
    if (resumeInfo) resumeInfo->isTessPushed = 1;
    showLeftHalf();
    // Called before the navigation check, so its work on the result is done even when there is
    // nowhere to push the screen.
    auto next = JobInviteSteps::storeCountAndMakeSucceedScreen(result);
    auto screen = viewController.lock();
    if (!screen || !screen->navigationController()) return;
    next->hidesBottomBarWhenPushed = true;
    screen->navigationController()->pushViewController(next, true);
}

void JobSeePicControlView::publishSuggestion(const JobResumeDetailPushResumeDataModel& result) {
    JobInviteSteps::publishAlert(result.title.value_or(""), result.content.value_or(""),
                                 picBarText("job_resume_detail_pushresume_publish"), picBarText("Cancel"),
                                 viewController);
}
