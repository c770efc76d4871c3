/*
 * Runs a web page whose links can act on the app. initData loads infoUrl when it is an http or
 * https address, and shouldStartNavigation then sorts the navigations: ordinary addresses pass,
 * while command links must come from an accepted source before they start a recharge or report
 * completion. A successful recharge reloads the page; completion tells the opener and closes the
 * screen after a short delay. Load events go both to the web view's own handlers and to the
 * loading overlay.
 */
#include "promotion/precise/JobPositionAccurateViewController.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"

#include "foundation/Bundle.h"
#include "foundation/DelayedCall.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace {

std::string preciseLowercased(std::string text) {
    // The parameter is unsigned char because std::tolower is undefined for negative values, which
    // bytes of non-ASCII text can have as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The host of an http or https address, in lower case; "" for any other address.
std::string preciseWebHost(const std::string& url) {
    const std::string origin = ui::WebView::originOf(url);
    // rfind with position 0 can match just at the start, so this is a prefix test.
    if (origin.rfind("http://", 0) != 0 && origin.rfind("https://", 0) != 0) return {};
    return preciseLowercased(ServiceHosts::hostOf(origin));
}

// The scheme is compared without regard to case, so "qvtessel:buy" is a command too. The length
// test rejects addresses shorter than the scheme.
bool preciseIsCommand(const std::string& url) {
    const std::string scheme = JobPositionAccurateViewController::kCommandScheme;
    return url.size() >= scheme.size() && preciseLowercased(url.substr(0, scheme.size())) == preciseLowercased(scheme);
}

}  // namespace

// Drops the pending close and detaches from the recharge object and web view, either of which may
// be null if it was never made.
JobPositionAccurateViewController::~JobPositionAccurateViewController() {
    fd::cancelPreviousPerformRequests(this);
    if (imReCharge_) imReCharge_->setDelegate({});
    if (webView_) webView_->delegate.reset();
}

void JobPositionAccurateViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle(fd::Bundle::main().localizedString(kTitleKey));
    const auto bounds = view()->bounds();
    webView_ = IMWebView::initWithFrame({0, 0, bounds.size.width, bounds.size.height - 64});
    view()->addSubview(webView_);
}

void JobPositionAccurateViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    initData();
}

bool JobPositionAccurateViewController::infoUrlLoads() const { return !preciseWebHost(infoUrl).empty(); }

void JobPositionAccurateViewController::initData() {
    // Any other address starts no request and leaves the web view without its delegate.
    if (!infoUrlLoads()) return;
    std::map<std::string, std::string> headers;
    const auto& ppu = IMMemMgr::sharedInstance().userPPU;
    // The ticket goes only to the service's own hosts.
    if (ppu && !ppu->empty() && ServiceHosts::shared().isTicketHost(infoUrl)) headers["Cookie"] = *ppu;
    // Set before the load starts so that the first navigation and load events reach this
    // controller.
    webView_->delegate = std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this());
    webView_->loadRequest(infoUrl, headers);
}

bool JobPositionAccurateViewController::isCommandSource(const ui::WebNavigation& navigation) const {
    if (!navigation.isMainFrame()) return false;
    const std::string from = preciseWebHost(navigation.sourceOrigin);
    // Without this test, an empty source host would equal the empty host of an infoUrl that is not
    // a web address.
    if (from.empty()) return false;
    return from == preciseWebHost(infoUrl) || ServiceHosts::shared().isTicketHost(navigation.sourceOrigin);
}

bool JobPositionAccurateViewController::shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) {
    const std::string& url = navigation.url;
    if (!preciseIsCommand(url)) return true;
    if (!isCommandSource(navigation)) return false;
    const size_t scheme = std::char_traits<char>::length(kCommandScheme);
    // Rebuilds the command with the scheme in its standard case and without the query, so a
    // command word inside a parameter cannot match: "qvtessel:buy?money=50;" becomes
    // "Qvtessel:buy". With no "?", find gives npos and substr takes the rest of the text.
    const std::string part = kCommandScheme + url.substr(scheme, url.find('?') - scheme);
    auto holds = [&part](const char* command) { return part.find(command) != std::string::npos; };
    if (holds("Qvtessel:completeSet") || holds("Qvtessel:completeModify")) {
        refreshData();
        return false;
    }
    if (holds("Qvtessel:buy")) {
        recharge(url);
        return false;
    }
    if (holds("Qvtessel:close")) {
        refreshData();
        return false;
    }
    // A command with none of the known words, from an accepted source, goes on as a normal
    // navigation.
    return true;
}

// For "Qvtessel:buy?money=50;id=7" the part is "money=50;id=7", the pair "money=50" and the result
// 50. Without the ";" the same link gives 0.
float JobPositionAccurateViewController::buyAmountOf(const std::string& url) {
    const size_t q = url.rfind('?');
    const std::string part = q == std::string::npos ? url : url.substr(q + 1);
    if (part.find("money") == std::string::npos || part.find(';') == std::string::npos) return 0;
    const std::string pair = part.substr(0, part.find(';'));
    const size_t eq = pair.rfind('=');
    return static_cast<float>(ValueReading::textDoubleValue(eq == std::string::npos ? pair : pair.substr(eq + 1)));
}

void JobPositionAccurateViewController::recharge(const std::string& url) {
    // Kept in a member so the recharge object outlives this call; a second buy link replaces the
    // first object.
    imReCharge_ = IMReCharge::initWithViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    imReCharge_->setDelegate(std::dynamic_pointer_cast<IMReChargeDelegate>(shared_from_this()));
    imReCharge_->imTesselReChargeWithTypeWithDescWithMoney(kProductName, kRechargeType, kProductName, buyAmountOf(url));
}

void JobPositionAccurateViewController::refreshData() {
    // The opener refreshes first; the page closes kCloseDelay later. The delayed call is
    // registered under this, which lets the destructor cancel it.
    if (auto d = delegate.lock()) d->upTableData();
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    fd::performAfterDelay(this, kCloseDelay, [weak] {
        if (auto self = std::static_pointer_cast<JobPositionAccurateViewController>(weak.lock())) self->backAction();
    });
}

void JobPositionAccurateViewController::webViewDidStartLoad(ui::WebView& web) {
    // This controller holds the web view's delegate slot, so it passes the event on to the web
    // view's own handler.
    webView_->imWebViewDidStartLoad(web);
    IMUIUtility::showLoading("");
}

void JobPositionAccurateViewController::webViewDidFinishLoad(ui::WebView& web) {
    webView_->imWebViewDidFinishLoad(web);
    IMUIUtility::hideLoading();
}

void JobPositionAccurateViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    webView_->imWebViewDidFailLoadWithError(web, code, message);
    // A failed load must hide the overlay here too, since this path does not go through
    // webViewDidFinishLoad.
    IMUIUtility::hideLoading();
    IMUIUtility::showFailedHintCompletionBlock(kFailureText, nullptr);
}

void JobPositionAccurateViewController::reChargeSuccessCallBack() {
    // The reload carries no ticket of its own.
    if (infoUrlLoads()) webView_->loadRequest(infoUrl);
}
