/*
 * Shows a candidate's resume page in a web view above one bottom button, and derives both that
 * button and the one in the navigation bar from the record's isinvite state. viewDidLoad builds
 * the page once; buttonText runs there and again before each appearance, so a state changed
 * meanwhile is picked up. States 1 and 2 lead to the phone screen, other states to the invitation
 * form, and only 1 can report a no-show, which moves the record to 2. The record is shared with
 * the caller, so that change is seen there too.
 */
#include "resumes/candidates/JobCandidateDetailViewController.h"

#include "publishing/jobdata/JobFastRecruitProxy.h"

#include "net/ServiceHosts.h"
#include "net/phone/IMUtilityPhone.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "foundation/UrlOpener.h"
#include "foundation/UserDefaults.h"
#include "foundation/Value.h"
#include "services/DeviceIdentifier.h"
#include "shell/state/IMVersionManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/URLCache.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"

namespace {

void detailReport(const char* name) { JobReport::jobPUReportWithDictionary(name, fd::Value::object()); }

int64_t detailState(const std::shared_ptr<JobResumeModel>& model) { return model ? model->isinvite.value_or(0) : 0; }

// The customer-service call: only the number's dialling characters go after "tel:".
void detailCallService(const std::optional<std::string>& number) {
    const std::string dialled = IMUtilityPhone::dialledNumber(number.value_or(""));
    // Without a dialling character left, no bare "tel:" address is opened.
    if (dialled.empty()) return;
    const std::string url = "tel:" + dialled;
    if (fd::UrlOpener::shared().canOpenURL(url)) fd::UrlOpener::shared().openURL(url);
}

}  // namespace

std::shared_ptr<JobCandidateDetailViewController> JobCandidateDetailViewController::initWithModel(
    std::shared_ptr<JobResumeModel> model) {
    auto screen = std::make_shared<JobCandidateDetailViewController>();
    screen->itemModel = std::move(model);
    return screen;
}

JobCandidateDetailViewController::InviteFormMaker& JobCandidateDetailViewController::inviteFormMaker() {
    // One maker for the whole process, returned by reference so that assigning to the result
    // installs it; it is empty until then, which invite() checks.
    static InviteFormMaker maker;
    return maker;
}

std::shared_ptr<JobCandidateDetailViewController> JobCandidateDetailViewController::self() {
    // Valid only while a shared_ptr owns the screen, as after initWithModel; otherwise
    // shared_from_this throws.
    return std::static_pointer_cast<JobCandidateDetailViewController>(shared_from_this());
}

void JobCandidateDetailViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    detailReport("tjob_zvfb_hxrdetail_show");
    // The value tells only 0 from the rest: states 1, 2 and 3 are all sent as "1".
    JobReport::jobPUReportWithDictionary("tjob_zvfb_hxrdetail_show",
                                         fd::Value{{"value", detailState(itemModel) != 0 ? "1" : "0"}});
    setTitle(titleStr.value_or(kTitle));
    jobFastRecruitProxy = std::make_shared<JobFastRecruitProxy>();
    view()->setBackgroundColor(ColorAdditions::imMidLightBkgColor());
    view()->addSubview(mWebView());
    buttonText();
}

void JobCandidateDetailViewController::viewWillAppear(bool animated) {
    IMBaseViewController::viewWillAppear(animated);
    // Reads the state again, since it may have changed while another screen lay on top.
    buttonText();
}

void JobCandidateDetailViewController::buttonText() {
    const int64_t state = detailState(itemModel);
    if (state == 1) {
        initNavigationRightTextButtonActionTarget("面试者未到", &JobCandidateDetailViewController::noInterview, self());
    } else if (state == 2) {
        initNavigationRightTextButtonAction("爽约处理中", nullptr);
    } else {
        navigationItem().setRightBarButtonItem(nullptr);
    }
    view()->addSubview(itemButton());
}

std::shared_ptr<ui::Button> JobCandidateDetailViewController::itemButton() {
    if (!itemButton_) {
        const auto screen = ui::Screen::main().bounds();
        itemButton_ = ui::make<ui::Button>();
        // On a screen 667 high the button starts at 667 - 64 - 44 = 559, exactly where the web
        // view of mWebView() ends.
        itemButton_->setFrame(ui::Rect(0, screen.height() - 64 - kButtonHeight, screen.width(), kButtonHeight));
        itemButton_->setBackgroundColor(ColorAdditions::imQvOrangeColor());
        itemButton_->setTitleColor(ColorAdditions::imWhiteBtnHLColor());
    }
    const int64_t state = detailState(itemModel);
    const bool booked = state == 1 || state == 2;
    itemButton_->setTitle(booked ? "已约，联系求职者" : "约来聊聊");
    // The action holds the `booked` of this call, so the old one is removed first; otherwise a tap
    // after a state change could run both the former and the new action.
    itemButton_->removeTarget(this, ui::TouchUpInside);
    // Weak, because the screen owns the button and a strong pointer in its action would keep both
    // alive.
    std::weak_ptr<JobCandidateDetailViewController> weak = self();
    itemButton_->addTarget(this, [weak, booked](ui::Control&) {
        auto screen = weak.lock();
        if (!screen) return;
        if (booked) screen->toPhone();
        else screen->invite();
    }, ui::TouchUpInside);
    return itemButton_;
}

bool JobCandidateDetailViewController::loadsPage(const std::string& address) {
    const std::string scheme = fd::UrlOpener::schemeOf(address);
    return scheme == "http" || scheme == "https";
}

std::map<std::string, std::string> JobCandidateDetailViewController::pageHeaders(const std::string& address) {
    std::map<std::string, std::string> headers;
    // The ticket and the device id go only to the service's own hosts.
    if (!loadsPage(address) || !ServiceHosts::shared().isTicketHost(address)) return headers;
    std::string cookie;
    const auto& ticket = IMMemMgr::sharedInstance().userPPU;
    // With ticket T and device id D the header is "T,IMEI=D"; without a ticket it is "IMEI=D".
    if (ticket && !ticket->empty()) cookie = *ticket + ",";
    headers["Cookie"] = cookie + "IMEI=" + fd::DeviceIdentifier::value();
    return headers;
}

std::shared_ptr<IMWebView> JobCandidateDetailViewController::mWebView() {
    // Later calls return the same view, so the page is requested once per screen.
    if (webView_) return webView_;
    // A throwaway view supplies the current user agent. The mark and app version are registered
    // before the page's own view is made, and only if the mark is missing, so opening further
    // screens does not append them again.
    auto probe = IMWebView::init();
    const std::string agent = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    if (agent.find(kAgentMark) == std::string::npos)
        fd::UserDefaults::standard().registerDefaults(fd::Value{
            {ui::WebView::kUserAgentKey, agent + kAgentMark + IMVersionManager::shareInstance().nativeVersion()}});
    const auto screen = ui::Screen::main().bounds();
    webView_ = IMWebView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64 - kButtonHeight));
    const std::string address = itemModel ? itemModel->resumeurl.value_or("") : "";
    if (loadsPage(address)) {
        // Drops the cached reply first, so that an earlier copy of the page is not shown.
        ui::URLCache::shared().removeCachedResponseForRequest(address);
        webView_->loadRequest(address, pageHeaders(address));
    }
    return webView_;
}

void JobCandidateDetailViewController::noInterview() {
    detailReport("tjob_zvfb_hxrdetail_notreach_click");
    if (!jobFastRecruitProxy) jobFastRecruitProxy = std::make_shared<JobFastRecruitProxy>();
    std::optional<std::string> did;
    // An unset id stays unset instead of turning into "0".
    if (itemModel && itemModel->did) did = std::to_string(*itemModel->did);
    std::weak_ptr<JobCandidateDetailViewController> weak = self();
    jobFastRecruitProxy->sendNotInterviewWithDidReqBlock(did, [weak](const fd::Value& result, bool success) {
        auto screen = weak.lock();
        if (!screen) return;
        if (!success) {
            // A string result is the message to show; any other kind gets the general network
            // text.
            IMUIUtility::showFailedHintCompletionBlock(
                result.is_string() ? result.get<std::string>() : JobFastRecruitProxy::kNetworkFailText, nullptr);
            return;
        }
        // Only the right button needs replacing: states 1 and 2 share the same bottom button.
        if (screen->itemModel) screen->itemModel->isinvite = 2;
        screen->initNavigationRightTextButtonAction("爽约处理中", nullptr);
        // Copied out so that the alert's callback works without the screen.
        const auto kfphone = screen->itemModel ? screen->itemModel->kfphone : std::nullopt;
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            "直接呼叫客服", "确定", "已经收到您的反馈", "客服人员会对求职者电话确认，确认后返回面试次数",
            [kfphone](int index, std::optional<std::string>) {
                if (index == 1) {
                    detailReport("tjob_zvfb_hxrdetail_notreach_phone_click");
                    detailCallService(kfphone);
                } else {
                    detailReport("tjob_zvfb_hxrdetail_notreach_ok_click");
                }
            });
    });
}

void JobCandidateDetailViewController::invite() {
    detailReport("tjob_zvfb_hxrdetail_datebtn_click");
    auto& maker = inviteFormMaker();
    if (!maker) return;
    auto form = maker(itemModel);
    if (form) form->hidesBottomBarWhenPushed = true;
    if (auto* navigation = navigationController(); navigation && form) navigation->pushViewController(form, true);
}

void JobCandidateDetailViewController::toPhone() {
    detailReport("tjob_zvfb_hxrdetail_phonebtn_click");
    auto call = JobFreePhoneViewController::initWithEntPhonePhone(itemModel ? itemModel->entphone : std::nullopt,
                                                                  itemModel ? itemModel->phone : std::nullopt);
    call->hidesBottomBarWhenPushed = true;
    call->delegate = std::shared_ptr<JobFreePhoneDelegate>(self(), static_cast<JobFreePhoneDelegate*>(this));
    if (auto* navigation = navigationController()) navigation->pushViewController(call, true);
}

void JobCandidateDetailViewController::cancelFreePhoneWithRequestIdCallId(const std::optional<std::string>& requestId,
                                                                          const std::optional<std::string>& callId) {
    if (!jobFastRecruitProxy) jobFastRecruitProxy = std::make_shared<JobFastRecruitProxy>();
    // The reply is dropped; nothing on this screen depends on it.
    jobFastRecruitProxy->cancelFreePhoneWithRequestIdCallIdReqBlock(requestId, callId, [](const fd::Value&, bool) {});
}

void JobCandidateDetailViewController::backAction() {
    auto* navigation = navigationController();
    if (!navigation) return;
    const auto& stack = navigation->viewControllers();
    // Searches from the top of the stack down, so with a full list, the booked list opened from it
    // and this screen, the booked list is chosen. With no list in the stack it goes to the root.
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if ((*it)->typeName() == "JobCandidateListViewController") {
            navigation->popToViewController(it->get(), true);
            return;
        }
    }
    navigation->popToRootViewController(true);
}
