/*
 * Takes an invitation from the tap on a result row to its outcome. The tap stores the row's resume
 * in doneloadItemData and asks detailProxy for jobs; the code in the answer leads to the job
 * panel, a publishing prompt, an invitation without a job, or straight to success. A push sent
 * from the panel or without a job comes back through reqPushJobByResumeSuccess. The later steps
 * read doneloadItemData again, so it must name the right resume before a request is sent.
 * prepareInvitations has to run before the first tap, as it creates the proxy.
 */
#include "resumes/search/JobSearchViewController.h"

#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/IMAttributeString.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "hub/chat/JobChatMgr.h"
#include "resumes/bars/JobResumeDetailOnlineChat.h"
#include "resumes/detail/JobResumeDetailPushResumeDataModel.h"
#include "resumes/search/jobs/JobInviteSteps.h"
#include "resumes/search/jobs/JobSearchJobListView.h"
#include "storage/models/JobPublishEntry.h"
#include "hub/support/JobLoginGate.h"
#include "storage/models/JobResumeModel.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"

// Inviting from the list: the row button, the job choice panel, the push and its result
// screens, and the free-invitation banner.

namespace {
std::string inviteListText(const char* key) { return fd::Bundle::main().localizedString(key); }

void inviteListReport(const char* name) { JobReport::jobPUReportWithDictionary(name, fd::Value()); }

std::string bannerMarkup(const std::string& count) {
    return "您今天还可免费邀请 <font color='#FF7700'>" + count + "</font> 位求职者";
}
}  // namespace

void JobSearchViewController::prepareInvitations() {
    detailProxy = JobResumeDetailProxy::init();
    // The screen must already be owned by a shared_ptr here, because the delegate is obtained by
    // locking a weak pointer to it.
    detailProxy->setDelegate(std::static_pointer_cast<JobResumeDetailProxyDelegate>(weakSelf().lock()));
    initAlertView();
}

void JobSearchViewController::invitationsWillAppear() { showOrHiddenAlertView(); }

void JobSearchViewController::downClickHandlerIndexPath(ui::Button&, ui::IndexPath indexPath) {
    // Checked before any state changes, so a tap that stops at the login leaves the previously
    // chosen resume in place.
    if (JobLoginGate::needLogin(true)) return;
    downloadIndexPath = indexPath;
    // The sign is tested before the cast, since a negative row turned into size_t would become a
    // huge index. A row outside the list clears the stored resume and ends the tap.
    doneloadItemData = indexPath.row >= 0 && size_t(indexPath.row) < resumeModelArray.size()
                           ? resumeModelArray[size_t(indexPath.row)]
                           : nullptr;
    auto resume = doneloadItemData;
    if (!resume) return;
    // pushJobByResumeSuccss sets this mark on the same shared object, so after a successful
    // invitation the next tap on the row opens the chat without waiting for a new list.
    if (resume->isTessPushed.value_or(0) == 1) {
        inviteListReport("tjob_fjqzz_sjllb_chat_click");
        jobChat = JobChatMgr::create();
        jobChat->showChatViewWithDataWithResume(*this, JobResumeDetailOnlineChat::chatParameters(*resume, 0), resume);
        return;
    }
    inviteListReport("tjob_fjqzz_sjllb_yqbutton_click");
    // Only a count of exactly zero blocks the request. The banner tests for a positive count
    // instead, so a negative value would still let the request go out but show no banner.
    if (JobInviteSteps::countValue(JobInviteSteps::storedFreeInvites()) != 0) {
        IMUIUtility::showLoading(inviteListText("Loading"));
        detailProxy->reqGetJobListByResume(*resume);
        return;
    }
    inviteListReport("tjob_fjqzz_sjllb_yqsxbox");
    auto weak = weakSelf();
    // Index 1 is the "去看看" choice, and other indexes count as cancelling. The resume is captured
    // strongly, so it outlives a list that is replaced while the question is open.
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        "去看看", "取消", "", "您使用邀请次数已达到15次上限，去详情页下载简历吧~",
        [weak, resume](int index, const std::optional<std::string>&) {
            if (index != 1) {
                inviteListReport("tjob_fjqzz_sjllb_yqsxbox_qx_click");
                return;
            }
            inviteListReport("tjob_fjqzz_sjllb_yqsxbox_qkk_click");
            auto self = weak.lock();
            if (!self) return;
            self->openResumeDetail(resume);
            // Marked as read locally, and the table reloaded, so the row can reflect it without a
            // new request.
            resume->isread = 1;
            if (self->mainTabView) self->mainTabView->reloadData();
        });
}

// ---- the server's answers

void JobSearchViewController::reqGetJobListByResumeResult(
    const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {
    IMUIUtility::hideLoading();
    if (!result) return;
    // An answer without a code becomes -1 and falls to the default alert.
    switch (result->code ? *result->code : -1) {
    case 5:
        // Jobs that are not an array never reach the panel; the user gets the check-failed alert
        // instead.
        if (result->jobs.is_array()) {
            IMUIUtility::showLoading(inviteListText("Loading"));
            createdJobListView(result->jobs);
            jobContentView->jobListView->reloadData();
        } else {
            JobInviteSteps::showDataCheckFailedAlert();
        }
        return;
    case 2:
        publishSuggestion(*result);
        return;
    case 6: {
        auto weak = weakSelf();
        // The push runs from the callback, not at once. It locks the screen and looks at the
        // stored resume at that moment, and passes no job id because this path has none.
        JobInviteSteps::inviteWithoutJob(*result, weak, [weak] {
            auto self = weak.lock();
            if (self && self->doneloadItemData)
                self->detailProxy->reqPushJobByResumeWithJobId(*self->doneloadItemData, std::nullopt);
        });
        return;
    }
    case 0:
        // Code 0 means the invitation is already done, so no separate push follows and the same
        // two success steps run as after a push.
        pushJobByResumeSuccss();
        pushSucceedListViewWithResumeData(*result);
        return;
    default:
        JobInviteSteps::showResultAlert(*result);
    }
}

void JobSearchViewController::reqPushJobByResumeSuccess(
    const std::shared_ptr<JobResumeDetailPushResumeDataModel>& result) {
    // Refreshing the list, hiding the hint and updating the banner happen for every outcome, even
    // a null result.
    refreshSearchList();
    IMUIUtility::hideLoading();
    if (result) {
        // Despite the method's name, the code decides: 0 is success, 2 suggests publishing a job,
        // and other values, including the -1 for a missing code, go to the failure alert with the
        // server's text.
        const int64_t code = result->code.value_or(-1);
        if (code == 2) {
            publishSuggestion(*result);
        } else if (code != 0) {
            reqPushJobByResumeFail(result->content.value_or(""));
        } else {
            pushJobByResumeSuccss();
            pushSucceedListViewWithResumeData(*result);
        }
    }
    showOrHiddenAlertView();
}

void JobSearchViewController::reqPushJobByResumeFail(const std::string& message) {
    IMUIUtility::hideLoading();
    JobInviteSteps::showFailureAlert(message);
}

void JobSearchViewController::pushJobByResumeSuccss() {
    // The row's model is shared with resumeModelArray, so the mark has to be set before the reload
    // for the row to be drawn with it.
    if (doneloadItemData) doneloadItemData->isTessPushed = 1;
    if (mainTabView) mainTabView->reloadData();
    showOrHiddenAlertView();
}

void JobSearchViewController::pushSucceedListViewWithResumeData(const JobResumeDetailPushResumeDataModel& result) {
    // Called before the banner update, which reads the stored count afresh. A null screen means
    // there is nothing to push, but the banner is brought up to date all the same.
    auto next = JobInviteSteps::storeCountAndMakeSucceedScreen(result);
    showOrHiddenAlertView();
    if (!next) return;
    next->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
}

void JobSearchViewController::publishAlertClickHandlerWithMessageWithYesTextWithNoTest(const std::string& title,
                                                                                      const std::string& message,
                                                                                      const std::string& yes,
                                                                                      const std::string& no) {
    JobInviteSteps::publishAlert(title, message, yes, no, weakSelf());
}

void JobSearchViewController::publishSuggestion(const JobResumeDetailPushResumeDataModel& result) {
    publishAlertClickHandlerWithMessageWithYesTextWithNoTest(result.title.value_or(""), result.content.value_or(""),
                                                            inviteListText("job_resume_detail_pushresume_publish"),
                                                            inviteListText("Cancel"));
}

// ---- the job choice panel

int64_t JobSearchViewController::selectedIndex() const { return jobContentView ? jobContentView->selectedIndex : 0; }

void JobSearchViewController::createdJobListView(const fd::Value& jobs) {
    // The panel and its callbacks are made once and reused. The callbacks read doneloadItemData
    // when they fire rather than capturing a resume, so the same panel serves whichever row was
    // tapped last.
    if (!jobContentView) {
        jobContentView = JobSearchJobListView::create({0, true});
        auto weak = weakSelf();
        jobContentView->needLogin = [] { return JobLoginGate::needLogin(true); };
        jobContentView->onSubmit = [weak](std::optional<int64_t> jobid) {
            auto self = weak.lock();
            if (!self || !self->doneloadItemData) return;
            IMUIUtility::showLoading(inviteListText("Loading"));
            // A job id of 42 is sent as "42"; no chosen job is passed on as no id, not as an empty
            // text.
            self->detailProxy->reqPushJobByResumeWithJobId(
                *self->doneloadItemData, jobid ? std::optional<std::string>(std::to_string(*jobid)) : std::nullopt);
        };
        jobContentView->onPublish = [weak] { JobPublishEntry::loadPublishLimitedData(weak.lock()); };
    }
    jobContentView->fillWithJobs(jobs);
    jobContentView->showInView(*view());
    // Removes the hint that the code 5 branch put up, once the panel is on screen.
    IMUIUtility::hideLoading();
}

void JobSearchViewController::closeJobListView() {
    // The panel does not exist until a first job list has arrived; until then closing and
    // submitting do nothing.
    if (jobContentView) jobContentView->closeJobListView();
}

void JobSearchViewController::submitButtonClickHandler() {
    if (jobContentView) jobContentView->submitButtonClickHandler();
}

// The panel answers its own table; the result list never asks for it.
int JobSearchViewController::panelNumberOfRows(ui::TableView&) { return 0; }

std::shared_ptr<ui::TableViewCell> JobSearchViewController::panelCellForRow(ui::TableView&, ui::IndexPath) {
    return nullptr;
}

std::optional<double> JobSearchViewController::panelHeightForRow(ui::TableView&, ui::IndexPath) {
    return std::nullopt;
}

void JobSearchViewController::panelDidSelectRow(ui::TableView&, ui::IndexPath) {}

// ---- the free-invitation banner

void JobSearchViewController::initAlertView() {
    const auto count = JobInviteSteps::storedFreeInvites();
    // With no invitations left no banner is built, and alertView stays null; showOrHiddenAlertView
    // then returns at once.
    if (JobInviteSteps::countValue(count) <= 0) return;
    const ui::Size screen = ui::Screen::main().size();
    // On a screen 568 high the banner covers 454 to 504 and leaves 64 points free below it.
    alertView = ui::make<ui::View>(ui::Rect(0, screen.height - 114, screen.width, 50));
    alertView->setBackgroundColor(ColorAdditions::colorWithHexAlpha(0x000000, 0.6f));
    alertLabel = ui::make<ui::Label>(ui::Rect(0, 0, screen.width, 50));
    alertLabel->setBackgroundColor(ui::Color::clear());
    alertLabel->setFont(ui::Font::systemFont(13));
    alertLabel->setTextColor(ui::Color::white(1));
    alertLabel->setTextAlignment(ui::TextAlignment::Center);
    alertLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(bannerMarkup(*count)));
    alertView->addSubview(alertLabel);
    auto close = ui::Button::withType(ui::ButtonType::Custom);
    close->setFrame(ui::Rect(screen.width - 50, 0, 50, 50));
    close->setImage(ui::Image::named("jobgrab_close"));
    auto weak = weakSelf();
    close->addTarget(
        this, [weak](ui::Control& sender) {
            if (auto self = weak.lock()) self->closeAlertView(static_cast<ui::Button&>(sender));
        },
        ui::TouchUpInside);
    // Added after the label, which spans the full width, so the button lies on top in the
    // right-hand 50 points.
    alertView->addSubview(close);
    view()->addSubview(alertView);
}

void JobSearchViewController::showOrHiddenAlertView() {
    if (!alertView) return;
    // Closing by hand outranks the count: once the flag is set, invitations that remain do not
    // bring the banner back.
    if (isCloseAlert) {
        alertView->setHidden(true);
        return;
    }
    const auto count = JobInviteSteps::storedFreeInvites();
    if (JobInviteSteps::countValue(count) > 0) {
        // Sent on each call that leaves the banner visible, not just when it changes from hidden
        // to shown.
        inviteListReport("tjob_fjqzz_sjllb_bottom_show");
        alertLabel->setAttributedText(IMAttributeString::imAttributeStringWithString(bannerMarkup(*count)));
        // Views added to the screen since the banner was built would otherwise cover it.
        view()->bringSubviewToFront(alertView.get());
        alertView->setHidden(false);
    } else {
        alertView->setHidden(true);
    }
}

void JobSearchViewController::closeAlertView(ui::Button&) {
    inviteListReport("tjob_fjqzz_sjllb_bottom_close_click");
    isCloseAlert = true;
    if (alertView) alertView->setHidden(true);
}
