/*
 * Opens the purchase page in a web view and acts on the command links the page sends back.
 * viewDidLoad prepares the user agent, makes the web view and loads the address; from then on
 * shouldStartNavigation sees the links and passes commands to runCommand. A purchase ends either
 * by the page's "buycomplete" command or by the payment module's callbacks, and both end in
 * alertAndClose, which shows a hint and leaves the screen. Load failures go through failed
 * instead, which waits for the user's answer.
 */
#include "resumes/purchase/JobBuyWebViewController.h"

#include "net/ServiceHosts.h"
#include "net/report/JobReport.h"
#include "hub/support/WebLinkText.h"
#include "shell/state/IMVersionManager.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/IMUIUtility.h"
#include "widgets/neighbours/IMPayModel.h"
#include "widgets/web/IMWebView.h"

#include "foundation/AddressText.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/URLCache.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

bool purchaseIsWebAddress(const std::string& url) { return !fd::webOrigin(url).empty(); }

// Turns down non-strings, empty text, "null" in any letter case and "(null)" in just this
// spelling, which are what a missing value looks like once turned into text.
bool purchaseUsableText(const fd::Value& value) {
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    return !text.empty() && web_link::lowercased(text) != "null" && text != "(null)";
}

std::string purchaseText(const std::string& key) { return fd::Bundle::main().localizedString(key); }

}  // namespace

// May return null, so the caller must check before showing the screen.
std::shared_ptr<JobBuyWebViewController> JobBuyWebViewController::initWithUrl(const fd::Value& url) {
    if (!purchaseUsableText(url)) return nullptr;
    auto screen = std::make_shared<JobBuyWebViewController>();
    screen->buyUrl = url.get<std::string>();
    return screen;
}

JobBuyWebViewController::~JobBuyWebViewController() {
    // The web view may be held elsewhere and outlive this screen; after this it no longer calls
    // back here.
    if (webView) webView->delegate.reset();
}

std::shared_ptr<JobBuyWebViewController> JobBuyWebViewController::self() {
    return std::static_pointer_cast<JobBuyWebViewController>(shared_from_this());
}

void JobBuyWebViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(purchaseText("job_buy_titile"));
    // Done before the page's web view is made, so the user agent default is in place when the page
    // is requested.
    registerUserAgent();
    const ui::Rect screen = ui::Screen::main().bounds();
    webView = IMWebView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    webView->delegate = self();
    view()->addSubview(webView);
    loadPage();
}

// Adds " tessel " and the app version to the web view's user agent. A throwaway web view is asked
// for the current text; if the mark is already in it, nothing is done, so opening the screen again
// does not add it twice.
void JobBuyWebViewController::registerUserAgent() {
    auto probe = IMWebView::init();
    const std::string agent = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    if (agent.find(" tessel ") != std::string::npos) return;
    fd::UserDefaults::standard().registerDefaults(
        fd::Value{{ui::WebView::kUserAgentKey, agent + " tessel " + IMVersionManager::shareInstance().nativeVersion()}});
}

std::string JobBuyWebViewController::pageAddress() const {
    if (buyUrl.empty()) return ServiceHosts::shared().resumeSiteHost() + "/" + kPackagePath + "?newapp=1";
    return buyUrl + "?newapp=1";
}

void JobBuyWebViewController::loadPage() {
    const std::string address = pageAddress();
    // Drops a stored copy first, so that the page is not answered from the cache.
    ui::URLCache::shared().removeCachedResponseForRequest(address);
    if (!purchaseIsWebAddress(address)) {
        failed();
        return;
    }
    std::map<std::string, std::string> headers;
    const auto& ticket = IMMemMgr::sharedInstance().userPPU;
    // Comparing origins leaves path and query out of it. A page from another origin is still
    // loaded, but without the Cookie header.
    if (ticket && !ticket->empty() && fd::webOrigin(address) == fd::webOrigin(ServiceHosts::shared().resumeSiteHost()))
        headers["Cookie"] = *ticket;
    webView->loadRequest(address, headers);
}

// Returns true to let the web view load a link and false to stop it. A link ending in
// "/Qvtessel:buy{;}productname=A;productdesc=B" is cut at "{;}", then its first piece at "/" and
// the last part of that at ":", giving the command "buy" and the parameters
// "productname=A;productdesc=B". It relies on split returning at least one piece.
bool JobBuyWebViewController::shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) {
    const std::string link = web_link::unescaped(navigation.url);
    const auto pieces = web_link::split(link, "{;}");
    const auto path = web_link::split(pieces[0], "/");
    const auto items = web_link::split(path.back(), ":");
    // A "tel:" link goes on to the web view, which offers the call.
    if (items[0] != kCommandWord) return purchaseIsWebAddress(navigation.url) || ui::WebView::isTelephoneLink(navigation.url);
    const std::string site = fd::webOrigin(ServiceHosts::shared().resumeSiteHost());
    // A command without a known source document is refused, as is one from another origin.
    if (navigation.sourceOrigin.empty() || fd::webOrigin(navigation.sourceOrigin) != site) return false;
    // Just a word and a command are accepted; with more or fewer parts nothing runs. The link
    // itself is stopped in either case, since it is no page to load.
    if (items.size() == 2)
        runCommand(items[1], pieces.size() > 1 ? std::optional<std::string>(pieces[1]) : std::nullopt);
    return false;
}

// An unknown command does nothing, and neither do "buy" and "buycomplete" without parameters.
void JobBuyWebViewController::runCommand(const std::string& command, const std::optional<std::string>& parameters) {
    if (command == "close")
        close();
    else if (command == "loginout")
        alertAndClose(kCheckFailedText, false);
    else if (command == "buycomplete" && parameters)
        buyCompleted(*parameters);
    else if (command == "buy" && parameters)
        buy(*parameters);
}

// Reads "successflag=1;isfirst=0" into its two values. Both start as "0", so a missing successflag
// counts as a failed purchase; pieces without "=" are skipped, and the last of repeated keys wins.
void JobBuyWebViewController::buyCompleted(const std::string& parameters) {
    std::string successflag = "0", isfirst = "0";
    for (const auto& piece : web_link::split(parameters, ";")) {
        const auto pair = web_link::split(piece, "=");
        if (pair.size() < 2) continue;
        if (pair[0] == "successflag") successflag = pair[1];
        if (pair[0] == "isfirst") isfirst = pair[1];
    }
    if (successflag == "1") {
        JobReport::jobPUReportWithDictionary("tjob_gmjltc_jianlbgmcgts_show", fd::Value{{"isfist", isfirst}});
        alertAndClose(kBoughtText, true);
    } else {
        // The failure report takes its first-buy mark from buyData, whereas the success report
        // takes it from the page.
        JobReport::jobPUReportWithDictionary("tjob_gmjltc_jianlbgmsbts_show", firstBuyFields());
        alertAndClose(kNotBoughtText, false);
    }
}

// Turns the page's parameters into an order and hands it to the payment module; the result arrives
// later in one of the two reCharge callbacks.
void JobBuyWebViewController::buy(const std::string& parameters) {
    fd::Value pairs = fd::Value::object();
    for (const auto& piece : web_link::split(parameters, ";")) {
        const auto parts = web_link::split(piece, "=");
        if (parts.size() < 2) continue;
        std::string value = parts[1];
        // Puts back the "=" signs inside a value: "sign=a=b" splits into three parts and ends as
        // "a=b" under "sign".
        for (size_t i = 2; i < parts.size(); ++i) value += "=" + parts[i];
        pairs[parts[0]] = value;
    }
    JobReport::jobPUReportWithDictionary("tjob_gmjltc_lijgm_click", firstBuyFields());
    // Kept in a field so that the payment object outlives this method; another "buy" replaces it.
    recharge = IMReCharge::initWithViewController(self());
    recharge->setDelegate(self());
    auto order = IMBaseObjectModel::initWithDictionary<IMPayModel>(pairs);
    // Fields the page left out are passed as empty text.
    recharge->imTesselPayWithDataWithDescWithBackUrl(pairs.value("productname", ""), order,
                                                     pairs.value("productdesc", ""), pairs.value("notifyurl", ""));
}

fd::Value JobBuyWebViewController::firstBuyFields() const {
    // nullptr becomes a null value, which means a report without fields.
    if (!buyData || !buyData->firstbuy) return nullptr;
    return fd::Value{{"isfist", std::to_string(*buyData->firstbuy)}};
}

void JobBuyWebViewController::webViewDidStartLoad(ui::WebView& web) { webView->imWebViewDidStartLoad(web); }

// alertAndClose and close call this too, so the web view's loading state is ended and the show
// report sent there as well.
void JobBuyWebViewController::webViewDidFinishLoad(ui::WebView& web) {
    webView->imWebViewDidFinishLoad(web);
    JobReport::jobPUReportWithDictionary("tjob_gmjltc_goumjltcy_show", nullptr);
}

void JobBuyWebViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    webView->imWebViewDidFailLoadWithError(web, code, message);
    failed();
}

void JobBuyWebViewController::failed() {
    // The alert can outlast the page, so it holds only a weak pointer. Once answered, it does
    // nothing if the page is gone or no longer in a navigation controller.
    std::weak_ptr<JobBuyWebViewController> weak = self();
    IMUIUtility::showOkAlertViewTitleMesageCallback(kFailureButton, "", kFailureText,
                                                    [weak](int, std::optional<std::string>) {
                                                        auto page = weak.lock();
                                                        if (page && page->navigationController())
                                                            page->navigationController()->popViewController(true);
                                                    });
}

// Ends the loading state, then shows a hint with the pop as its completion block. Like failed, it
// holds the page weakly in the meantime.
void JobBuyWebViewController::alertAndClose(const std::string& text, bool success) {
    if (webView) webViewDidFinishLoad(*webView);
    std::weak_ptr<JobBuyWebViewController> weak = self();
    auto pop = [weak] {
        auto page = weak.lock();
        if (page && page->navigationController()) page->navigationController()->popViewController(true);
    };
    if (success)
        IMUIUtility::showSucceedHintCompletionBlock(text, pop);
    else
        IMUIUtility::showFailedHintCompletionBlock(text, pop);
}

void JobBuyWebViewController::close() {
    if (webView) webViewDidFinishLoad(*webView);
    if (auto* nav = navigationController()) nav->popViewController(true);
}

// The payment module's callbacks show the same texts as "buycomplete" but send no purchase result
// report.
void JobBuyWebViewController::reChargeSuccessCallBack() { alertAndClose(kBoughtText, true); }

void JobBuyWebViewController::reChargeFailCallBack() { alertAndClose(kNotBoughtText, false); }
