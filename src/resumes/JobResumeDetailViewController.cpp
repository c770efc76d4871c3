/*
 * Shows one resume as a web page with a control bar below it. Initialisation stores the resume,
 * connects the proxy and picks the bar; viewDidLoad then puts bar and page on screen and starts
 * the requests. Answers from the proxy come back through the delegate methods, which update the
 * shared resume object, tell the opener through the weak delegate and, after a deletion, leave the
 * screen. The phone bar can replace the current bar before or after the view has loaded.
 */
#include "resumes/JobResumeDetailViewController.h"

#include "hub/JobMsgProxy.h"
#include "hub/picturechat/JobSeePicControlView.h"
#include "resumes/bars/JobGrabControlView.h"
#include "resumes/bars/JobOtherControlView.h"
#include "resumes/bars/JobPhoneNumberControlView.h"
#include "resumes/bars/JobSearchControlView.h"
#include "resumes/bars/JobTalentControlView.h"
#include "resumes/purchase/JobBuyWebViewController.h"

#include "base/IMUtility.h"
#include "net/report/JobReport.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"
#include "hub/support/RecruitingBasics.h"
#include "hub/support/WebLinkText.h"

#include <algorithm>
#include <cctype>

std::shared_ptr<JobResumeDetailViewController> JobResumeDetailViewController::initViewControllerWithType(
    std::shared_ptr<JobResumeModel> resume, int64_t type) {
    // Built in two steps because initDataWithType calls self(), and shared_from_this works only
    // once a shared_ptr owns the object.
    auto screen = std::make_shared<JobResumeDetailViewController>();
    screen->initDataWithType(std::move(resume), type);
    return screen;
}

JobResumeDetailViewController::~JobResumeDetailViewController() {
    // The web view and the proxy may be held elsewhere and outlive this screen, so both are
    // disconnected here. The web view is null if viewDidLoad never ran.
    if (resumeDetailWebView) resumeDetailWebView->delegate.reset();
    if (resumeDetailProxy) resumeDetailProxy->delegate.reset();
}

std::shared_ptr<JobResumeDetailViewController> JobResumeDetailViewController::self() {
    return std::static_pointer_cast<JobResumeDetailViewController>(shared_from_this());
}

void JobResumeDetailViewController::initDataWithType(std::shared_ptr<JobResumeModel> resume, int64_t kind) {
    resumeInfo = std::move(resume);
    type = kind;
    resumeDetailProxy = JobResumeDetailProxy::init();
    resumeDetailProxy->setDelegate(self());
    // Needs resumeInfo, which is set above. The result is kept because viewDidLoad reports whether
    // the phone was known at opening, not whether it became known later.
    phoneBarAtOpening_ = showResumeDetailOfPhone();
    // These types show no bar, so a phone bar made by the call above is dropped again. The return
    // also skips the report for a delivered resume.
    if (type == 4 || type == 5) {
        resumeControlView.reset();
        return;
    }
    // Only a resume with a real application id is reported; the text "0" counts as no application.
    if (resumeInfo && JobResumeModel::isUsableText(resumeInfo->applyjobid) && *resumeInfo->applyjobid != "0")
        resumeDetailProxy->reqPostResumeRepor(*resumeInfo);
    // A known phone number wins over the type: its bar is already in resumeControlView and must
    // not be overwritten by the switch.
    if (phoneBarAtOpening_) return;
    auto screen = self();
    switch (type) {
    case 0:
        resumeControlView = JobBaseResumeControlView::initResumeControlView<JobTalentControlView>(resumeInfo, screen);
        break;
    case 1:
        resumeControlView = JobBaseResumeControlView::initResumeControlView<JobSearchControlView>(resumeInfo, screen);
        break;
    case 2:
        resumeControlView = JobBaseResumeControlView::initResumeControlView<JobOtherControlView>(resumeInfo, screen);
        break;
    case 3:
        resumeControlView = JobBaseResumeControlView::initResumeControlView<JobGrabControlView>(resumeInfo, screen);
        break;
    case 6:
        resumeControlView = JobBaseResumeControlView::initResumeControlView<JobSeePicControlView>(resumeInfo, screen);
        break;
    default:
        // An unknown type leaves resumeControlView null, and viewDidLoad then gives the web page
        // the full content height.
        FD_LOG("%s", "Error Type Of Skip To Resume Detail");
        break;
    }
}

void JobResumeDetailViewController::setReportFromType(int64_t value) {
    // Kept here as well as in the bar, because showResumeDetailOfPhone may create a new bar later
    // and copies the value from here. viewDidLoad also reports it, so it has to be set before the
    // view loads to be counted.
    reportFromType = value;
    if (resumeControlView) resumeControlView->setReportFromType(value);
}

void JobResumeDetailViewController::setFromType(int64_t value) {
    fromType = value;
    if (resumeControlView) resumeControlView->setFromType(value);
}

bool JobResumeDetailViewController::showResumeDetailOfPhone() {
    if (!resumeInfo || IMUtility::stringIsNull(resumeInfo->phone.value_or(""))) return false;
    auto bar = JobBaseResumeControlView::initResumeControlView<JobPhoneNumberControlView>(resumeInfo, self());
    bar->setFromType(fromType);
    bar->setReportFromType(reportFromType);
    // This is the resume's own type, not the screen's. Only 1 to 3 get the delete button; a
    // missing type counts as 0 and gets none.
    const int64_t kind = resumeInfo->type.value_or(0);
    if (kind >= 1 && kind <= 3)
        initNavigationRightTextButtonActionTarget(recruiting::localized("job_resume_detail_delete"),
                                                  &JobResumeDetailViewController::deleteClickHander, self());
    // Swaps the views only if the old bar is already on screen. During initialisation there is no
    // superview yet, and viewDidLoad adds whichever bar is stored by then.
    if (resumeControlView && resumeControlView->superview()) {
        resumeControlView->removeFromSuperview();
        view()->addSubview(bar);
    }
    resumeControlView = bar;
    return true;
}

void JobResumeDetailViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(recruiting::localized("job_resume_detail_title"));
    JobReport::jobPUReportWithDictionary(
        "tjob_jlx_show", fd::Value{{"isdown", phoneBarAtOpening_ ? "1" : "2"}, {"fromtype", std::to_string(reportFromType)}});
    // A missing isread counts as unread. The flag changes only in reqResumeReadStatesSuccess, so
    // after a failed request the resume still counts as unread.
    if (resumeInfo && resumeInfo->id && resumeInfo->isread.value_or(0) == 0)
        resumeDetailProxy->reqResumeReadStates(*resumeInfo);
    if (resumeControlView) view()->addSubview(resumeControlView);
    // Leaves room for the 50-point bar. On a screen 568 points high the content is 504, so the
    // page gets 454 with a bar, ending where the bar begins, and 504 without one.
    const double height = JobBaseResumeControlView::contentHeight() - (resumeControlView ? 50 : 0);
    resumeDetailWebView = IMWebView::initWithFrame(ui::Rect(0, 0, ui::Screen::main().size().width, height));
    resumeDetailWebView->delegate = self();
    view()->addSubview(resumeDetailWebView);
    loadResumePage();
}

void JobResumeDetailViewController::loadResumePage() {
    if (!resumeInfo || !resumeDetailWebView) return;
    // resumeurl is used only when url is absent. Text that is not a web address is not loaded.
    const std::string url = resumeInfo->url ? *resumeInfo->url : resumeInfo->resumeurl.value_or("");
    if (web_link::isWebAddress(url)) resumeDetailWebView->loadRequest(url);
}

void JobResumeDetailViewController::requestRetryWithUserData(const fd::Value&) { loadResumePage(); }

void JobResumeDetailViewController::webViewDidStartLoad(ui::WebView& web) {
    // The screen is the web view's delegate, so load events arrive here and must be handed back
    // for IMWebView to do its own handling. The finish and failure events go the same way.
    resumeDetailWebView->imWebViewDidStartLoad(web);
}

void JobResumeDetailViewController::webViewDidFinishLoad(ui::WebView& web) {
    resumeDetailWebView->imWebViewDidFinishLoad(web);
}

void JobResumeDetailViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    resumeDetailWebView->imWebViewDidFailLoadWithError(web, code, message);
    // Offers a retry after the web view has handled the failure; requestRetryWithUserData then
    // loads the same address again.
    showRetryAlertInViewAndUserData(nullptr, fd::Value());
}

void JobResumeDetailViewController::reqResumeReadStatesSuccess(const std::string&) {
    FD_LOG("%s", "简历重置已读");
    if (!resumeInfo) return;
    // Changes the opener's object too, so the delegate is told afterwards and finds the new state
    // in the resume it receives.
    resumeInfo->isread = 1;
    if (auto d = delegate.lock()) d->jobResumeReadStateChange(resumeInfo);
}

void JobResumeDetailViewController::reqResumeReadStatesFail(const std::string&) { FD_LOG("%s", "简历重置已读失败！"); }

void JobResumeDetailViewController::deleteClickHander() {
    // The alert can stay open longer than the screen lives, so its callback holds the screen
    // weakly and does nothing once it is gone.
    std::weak_ptr<JobResumeDetailViewController> weak = self();
    IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
        recruiting::localized("job_resume_detail_delete"), recruiting::localized("Cancel"), "",
        recruiting::localized("job_resume_detail_delete_tip"), [weak](int index, std::optional<std::string>) {
            auto s = weak.lock();
            // Index 1 is the delete button. Loading starts only after these checks, and both
            // delete answers hide it again.
            if (!s || index != 1 || !s->resumeInfo) return;
            IMUIUtility::showLoading(recruiting::localized("Loading"));
            s->resumeDetailProxy->reqResumeDelete(*s->resumeInfo);
        });
}

void JobResumeDetailViewController::reqResumeDeleteSuccess(const std::string&) {
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock("删除成功！", nullptr);
    // The messages belonging to the resume go first, then the list is told. The pop comes last
    // because it may release this screen.
    if (resumeInfo) JobMsgProxy::create()->deleteResume(*resumeInfo);
    if (auto d = delegate.lock()) d->jobResumeDelete(resumeInfo);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

void JobResumeDetailViewController::reqResumeDeleteFail(const std::string& message) {
    IMUIUtility::hideLoading();
    FD_LOG("%s", "简历删除失败！");
    // The screen stays open with the resume unchanged, so the user can try again.
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}

void JobResumeDetailViewController::showBuyPageAlertViewWithBuyUrl(const JobBuyResumeMdObj&, const fd::Value& buyUrl) {
    auto page = JobBuyWebViewController::initWithUrl(buyUrl);
    if (!page) return;
    // Both flags must be set before the push, as the navigation controller reads them while
    // pushing.
    hidesBottomBarWhenPushed = true;
    page->hidesBottomBarWhenPushed = true;
    if (auto* nav = navigationController()) nav->pushViewController(page, true);
}
