/*
 * Shows one position's web page, or a notice in its place, above a bar with two buttons. The
 * dynamic type of itemData, ordinary or fast-hire, decides nearly everything: whether a page is
 * shown, how its address is built and what the buttons do. For an ordinary position the left
 * button opens the promotion menu and the right one fetches share data; for a fast-hire one both
 * open the candidate list. Premium changes go through jobPositionMgrProxy, whose replies update
 * the record and tell the delegate.
 */
#include "positions/detail/JobPositionDetailViewController.h"

#include "base/ValueReading.h"
#include "net/report/JobReport.h"
#include "base/screen/ColorAdditions.h"
#include "base/screen/FontAdditions.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/UrlOpener.h"
#include "foundation/Value.h"
#include "positions/model/JobFastPositionDataModel.h"
#include "resumes/candidates/JobCandidateListViewController.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "ui/Button.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/placeholder/JobNoDataView.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebView.h"

#include <algorithm>
#include <cctype>

namespace {
std::string positionDetailText(const char* key) { return fd::Bundle::main().localizedString(key); }

// A string that is not empty and not "null" or "(null)" in any letter case.
bool positionDetailUsable(const fd::Value& value) {
    if (!value.is_string()) return false;
    std::string lower = value.get<std::string>();
    // The lambda takes unsigned char because tolower is undefined for negative values.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return !lower.empty() && lower != "null" && lower != "(null)";
}

// One half of the page's navigation rule: shouldStartLoadWithRequest lets these two schemes
// through, and telephone links besides.
bool positionDetailWebAddress(const std::string& url) {
    const std::string scheme = fd::UrlOpener::schemeOf(url);
    return scheme == "http" || scheme == "https";
}
}  // namespace

// Gives a pointer to one of the screen's base classes that shares ownership with the screen
// itself. It relies on shared_from_this, so the screen must already be owned by a shared_ptr;
// calls from the constructor or destructor would fail.
template <class T>
std::shared_ptr<T> JobPositionDetailViewController::selfAs() {
    auto self = std::static_pointer_cast<JobPositionDetailViewController>(shared_from_this());
    return std::shared_ptr<T>(self, static_cast<T*>(this));
}

std::shared_ptr<JobPositionDetailViewController> JobPositionDetailViewController::create() {
    auto screen = std::make_shared<JobPositionDetailViewController>();
    screen->jobPositionMgrProxy = JobPositionMgrProxy::init();
    // Done here and not in a constructor because selfAs works only once make_shared has returned.
    screen->jobPositionMgrProxy->setDelegate(screen->selfAs<JobPositionMgrProxyDelegate>());
    return screen;
}

JobPositionDetailViewController::~JobPositionDetailViewController() {
    // The page view is shared and could outlive the screen, so it is detached from it first.
    if (positionDetailWebView) positionDetailWebView->delegate.reset();
}

// Adds the number as a further query parameter: "p" with 7 becomes "p?TesselT=7", and "p?id=3"
// becomes "p?id=3&TesselT=7".
std::string JobPositionDetailViewController::pageAddress(const std::string& url, long number) {
    return url + (url.find('?') != std::string::npos ? "&TesselT=" : "?TesselT=") + std::to_string(number);
}

// An ordinary position's page shows unless it is closed (refused ones show theirs); a
// fast-hire position's whenever it has an address.
bool JobPositionDetailViewController::showsPage() const {
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(itemData)) {
        const int64_t info = position->infostate.value_or(0);
        // A missing jobstate counts as 0. With jobstate 0, an infostate of 4 or 5 still shows the
        // page and 1 does not; with any other jobstate, infostate has no say.
        return position->jobstate.value_or(0) != 0 || info == 4 || info == 5;
    }
    // Only the presence of the address counts here, not its text.
    if (std::dynamic_pointer_cast<JobFastPositionDataModel>(itemData)) return positionDetailUrl.has_value();
    return false;
}

// itemData and positionDetailUrl must be set before the view loads, since the steps below read
// them once to choose the content and the buttons.
void JobPositionDetailViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(positionDetailText("job_position_detail_title"));
    buildContent();
    // Added after the content, so the bar lies over the lower end of the page view.
    buildFootView();
    // Comes last because it loads into the page view that buildContent may have made.
    webViewRequest();
}

void JobPositionDetailViewController::buildContent() {
    const auto screen = ui::Screen::main().bounds();
    const bool ordinary = std::dynamic_pointer_cast<JobPositionDataModel>(itemData) != nullptr;
    const bool fast = std::dynamic_pointer_cast<JobFastPositionDataModel>(itemData) != nullptr;
    // A record of neither type gets no content view; webViewRequest and buttonClick skip it as
    // well.
    if (!ordinary && !fast) return;
    if (showsPage()) {
        positionDetailWebView = IMWebView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
        positionDetailWebView->delegate = selfAs<ui::WebViewDelegate>();
        view()->addSubview(positionDetailWebView);
    } else {
        // Unlike the page view, the notice ends where the bar begins, so its height is smaller by
        // kBarHeight.
        jobNoDataView = ui::make<JobNoDataView>(ui::Rect(0, 0, screen.width(), screen.height() - 64 - kBarHeight));
        jobNoDataView->showNoDataViewWithStrTextBtnTargetSelector(kNoPositionText, std::nullopt, nullptr);
        view()->addSubview(jobNoDataView);
    }
}

void JobPositionDetailViewController::buildFootView() {
    const auto screen = ui::Screen::main().bounds();
    const double width = screen.width();
    footView = ui::make<ui::View>(ui::Rect(0, screen.height() - 64 - kBarHeight, width, kBarHeight));
    footView->setBackgroundColor(ColorAdditions::imLightBkgColor());
    auto top = ui::make<ui::View>(ui::Rect(0, 0, width, 0.5));
    top->setBackgroundColor(ColorAdditions::imSepLineColor());
    footView->addSubview(top);

    const bool fast = std::dynamic_pointer_cast<JobFastPositionDataModel>(itemData) != nullptr;
    std::weak_ptr<JobPositionDetailViewController> weak = selfAs<JobPositionDetailViewController>();
    // Makes one half-width button and adds it to the bar. The references captured by this lambda
    // are used only while buildFootView runs; the tap handler outlives it and so captures nothing
    // but the weak pointer.
    auto makeButton = [&](int tag, double x, const std::string& title, ui::Color normal, ui::Color pressed) {
        auto button = ui::make<ui::Button>();
        button->setFrame(ui::Rect(x, 0, width / 2, kBarHeight));
        // The tag is how buttonClick tells left from right, as both buttons share one handler.
        button->setTag(tag);
        button->setTitle(title);
        button->setTitleColor(normal, ui::StateNormal);
        button->setTitleColor(pressed, ui::StateHighlighted);
        button->titleLabel().setFont(FontAdditions::im32pxFont());
        button->addTarget(
            this,
            [weak](ui::Control& sender) {
                if (auto self = weak.lock()) self->buttonClick(static_cast<ui::Button&>(sender));
            },
            ui::TouchUpInside);
        footView->addSubview(button);
        return button;
    };
    // The positions of the buttons are the same for both kinds of record; titles and colours
    // differ, and buttonClick makes the same distinction by type.
    if (fast) {
        leftButton = makeButton(kLeftTag, 0, positionDetailText("job_position_tip_candidate_title"),
                                ColorAdditions::imDarkGrayColor(), ColorAdditions::imQvOrangeColor());
        rightButton = makeButton(kRightTag, width / 2, positionDetailText("job_position_tip_appoint_interview_title"),
                                 ColorAdditions::imDarkGrayColor(), ColorAdditions::imQvOrangeColor());
    } else {
        leftButton = makeButton(kLeftTag, 0, positionDetailText("job_position_tip_promotion_title"),
                                ColorAdditions::imDarkGrayColor(), ColorAdditions::imQvOrangeColor());
        rightButton = makeButton(kRightTag, width / 2, positionDetailText("job_position_tip_share_title"),
                                 ColorAdditions::imQvOrangeColor(), ColorAdditions::imMidLightGrayColor());
    }
    auto middle = ui::make<ui::View>(ui::Rect(width / 2, kBarHeight / 4, 0.5, kBarHeight / 2));
    middle->setBackgroundColor(ColorAdditions::imSepLineColor());
    footView->addSubview(middle);
    view()->addSubview(footView);
}

void JobPositionDetailViewController::webViewRequest() {
    // Without a page view, as when the notice is shown, or without an address there is nothing to
    // load.
    if (!positionDetailWebView || !positionDetailUrl) return;
    std::string address;
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(itemData)) {
        if (!showsPage()) return;
        // A new number each time, so no cached page is shown.
        address = pageAddress(*positionDetailUrl, static_cast<long>(fd::randomUniform(0x80000000u)));
    } else if (auto fast = std::dynamic_pointer_cast<JobFastPositionDataModel>(itemData)) {
        // A fast-hire position loads only when its jobstateid reads as 1, and its address is used
        // unchanged.
        if (ValueReading::textLongLongValue(fast->jobstateid.value_or("")) != 1) return;
        address = *positionDetailUrl;
    } else {
        return;
    }
    positionDetailWebView->loadRequest(address);
}

// Builds the address anew instead of repeating the failed one, so an ordinary position gets a
// fresh number with each retry.
void JobPositionDetailViewController::requestRetryWithUserData(const fd::Value&) { webViewRequest(); }

// ---- page view

bool JobPositionDetailViewController::shouldStartLoadWithRequest(ui::WebView&, const std::string& url,
                                                                 ui::WebNavigationType) {
    // A "tel:" link goes on to the web view, which offers the call.
    return positionDetailWebAddress(url) || ui::WebView::isTelephoneLink(url);
}

// The screen is the page view's delegate, so it hands the loading events back to IMWebView's own
// handlers. This and the next two methods all do so.
void JobPositionDetailViewController::webViewDidStartLoad(ui::WebView& web) {
    if (positionDetailWebView) positionDetailWebView->imWebViewDidStartLoad(web);
}

void JobPositionDetailViewController::webViewDidFinishLoad(ui::WebView& web) {
    if (positionDetailWebView) positionDetailWebView->imWebViewDidFinishLoad(web);
}

void JobPositionDetailViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    if (positionDetailWebView) positionDetailWebView->imWebViewDidFailLoadWithError(web, code, message);
    // No user data is needed, because requestRetryWithUserData takes everything from the screen's
    // members.
    showRetryAlertInViewAndUserData(nullptr, fd::Value());
}

// ---- bar

void JobPositionDetailViewController::buttonClick(const ui::Button& button) {
    if (auto position = std::dynamic_pointer_cast<JobPositionDataModel>(itemData)) {
        if (button.tag() == kLeftTag) {
            pBusinessClickHander(position);
        } else if (button.tag() == kRightTag) {
            JobReport::jobPUReportWithDictionary("tjob_zwgl_fenx_click", fd::Value::object());
            // Stays up until shareFinished hides it, which is the first thing that method does.
            IMUIUtility::showLoading("");
            std::weak_ptr<JobPositionDetailViewController> weak = selfAs<JobPositionDetailViewController>();
            jobPositionMgrProxy->reqShareInfoReqBlock(position->jobid.value_or(""),
                                                      [weak](const fd::Value& reply, bool success) {
                                                          if (auto self = weak.lock()) self->shareFinished(reply, success);
                                                      });
        }
    } else if (std::dynamic_pointer_cast<JobFastPositionDataModel>(itemData)) {
        // The right button asks for the booked candidates, the left one for the list without that
        // setting.
        openCandidates(button.tag() == kRightTag);
    }
}

void JobPositionDetailViewController::openCandidates(bool booked) {
    auto fast = std::dynamic_pointer_cast<JobFastPositionDataModel>(itemData);
    auto* navigation = navigationController();
    // Checked before the list is made, since without a navigation controller it could not be
    // shown.
    if (!fast || !navigation) return;
    auto candidates = JobCandidateListViewController::init();
    // Set only for the booked list; otherwise the new screen keeps its own default.
    if (booked) candidates->setIsinvite(1);
    candidates->setJid(fast->jobid);
    candidates->setJName(fast->jobtitle);
    candidates->hidesBottomBarWhenPushed = true;
    navigation->pushViewController(candidates, true);
}

// Passes three gates in turn: the request itself, the error code in the reply, then the fields
// worth sharing. The first two end in different hints.
void JobPositionDetailViewController::shareFinished(const fd::Value& reply, bool success) {
    IMUIUtility::hideLoading();
    if (!success) {
        IMUIUtility::showFailedHintCompletionBlock(kRequestFailedText, nullptr);
        return;
    }
    // Stands in for a missing code. It is a named local because code is a reference and must not
    // outlive what it refers to.
    const fd::Value none;
    const fd::Value& code = reply.is_object() && reply.contains("errorCode") ? reply.at("errorCode") : none;
    // A missing or null code passes as success, just as 0 does; any other number stops the share.
    if (!code.is_null() && ValueReading::longLongValue(code) != 0) {
        IMUIUtility::showFailedHintCompletionBlock(kShareFailedText, nullptr);
        return;
    }
    fd::Value info = fd::Value::object();
    static const std::pair<const char*, const char*> fields[] = {
        {"title", "title"}, {"content", "desc"}, {"url", "shareUrl"}, {"imgUrl", "picUrl"}};
    // The left name of each pair is the share panel's key, the right one the reply's, so "desc"
    // arrives as "content". A field that is missing, empty or some form of "null" is left out of
    // info.
    for (const auto& [key, from] : fields)
        if (reply.is_object() && reply.contains(from) && positionDetailUsable(reply.at(from))) info[key] = reply.at(from);
    auto panel = IMShareKitView::shareView();
    panel->shareContentWithInfo(info);
    panel->show();
}

// ---- promotion

void JobPositionDetailViewController::pBusinessClickHander(const std::shared_ptr<JobPositionDataModel>& position) {
    JobReport::jobPUReportWithDictionary("tjob_zwgl_tuig_click", fd::Value::object());
    std::vector<std::string> titles;
    const auto vip = IMMemMgr::sharedInstance().zpVipInfo;
    const int64_t state = position->jobstate.value_or(0);
    if (position->isPremium())
        titles.push_back(positionDetailText("business_job_remove_goodclass"));
    else if (vip && vip->isJobVip() && state != 0 && state != 3)
        titles.push_back(positionDetailText("business_job_set_goodclass"));
    // Kept in a member so that it lives on after this method; the next tap replaces it.
    businessHander = IMBusinessAccessHander::initWithViewControllerWithPostTableView(selfAs<ui::ViewController>(), {});
    businessHander->setDelegate(selfAs<IMBusinessAccessHanderDelegate>());
    businessHander->showBusinessMenuWithInfoWithOtherTitle(position, titles);
}

// Recognises the choice by comparing its localized title, so the keys used here must stay the same
// as those in pBusinessClickHander. If one side changes alone, the choice ends in the log line.
void JobPositionDetailViewController::otherTitleSelectWithInfo(const std::string& title,
                                                               const std::shared_ptr<IMBaseObjectModel>& info) {
    auto position = std::dynamic_pointer_cast<JobPositionDataModel>(info);
    if (!position) return;
    if (title == positionDetailText("business_job_set_goodclass")) {
        // Hidden again by the reply methods below.
        IMUIUtility::showLoadingInViewHintText(view(), positionDetailText("Loading"));
        jobPositionMgrProxy->reqPositionSetGoodClass(*position);
    } else if (title == positionDetailText("business_job_remove_goodclass")) {
        std::weak_ptr<JobPositionDetailViewController> weak = selfAs<JobPositionDetailViewController>();
        IMUIUtility::showYesOrNoAlertViewNoTextTitleMesageCallback(
            positionDetailText("job_position_tip_yes"), positionDetailText("job_position_tip_no"), "",
            positionDetailText("job_position_tip_open_content"), [weak, position](int index, std::optional<std::string>) {
                auto self = weak.lock();
                if (!self || index != 1) return;
                IMUIUtility::showLoadingInViewHintText(self->view(), positionDetailText("Loading"));
                self->jobPositionMgrProxy->reqPositionRemoveGoodClass(*position);
            });
    } else {
        FD_LOG("error types");
    }
}

// ---- replies

void JobPositionDetailViewController::reqPositionSuccessWithDataType(const std::string& message, const std::string& tag) {
    auto position = std::dynamic_pointer_cast<JobPositionDataModel>(itemData);
    // A success under the apply-time tag must not reach the toggle below, which would change the
    // class of the record.
    if (!position || tag == JobPositionMgrProxy::kTagApplyTime) return;
    IMUIUtility::hideLoading();
    IMUIUtility::showSucceedHintCompletionBlock(message, nullptr);
    position->jobclass = position->isPremium() ? 1 : JobPositionDataModel::kPremiumClass;
    // Told after jobclass has changed, so the receiver reads the new class from the same record.
    if (auto d = delegate.lock()) d->updateTableView(position);
}

void JobPositionDetailViewController::reqPositionErrorWithDataType(const std::string& message, const std::string& tag) {
    // Failures under these two tags end here without a hint; the rest show the message and leave
    // the record as it was.
    if (tag == JobPositionMgrProxy::kTagApplyTime || tag == JobPositionMgrProxy::kTagType) return;
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(message, nullptr);
}
