/*
 * Runs the account page in a web view and steps in when the page asks for a recharge. Each
 * navigation passes through shouldStartNavigation: ordinary ones continue, while recharge links
 * are stopped and turned into a call on a recharge object whose delegate is this screen. When that
 * object reports success, the account page is requested again, which closes the loop.
 */
#include "settings/capital/IMCapitalViewController.h"

#include "net/ServiceHosts.h"
#include "foundation/PercentEscape.h"
#include "storage/memory/IMMemMgr.h"
#include "widgets/web/IMWebView.h"

#include <map>

namespace {

// The address without its fragment: a "?" or a value after "#" is not the query's.
std::string withoutFragment(const std::string& url) { return url.substr(0, url.find('#')); }

// The query split at "&" and "="; only pieces of exactly two parts count, the last value wins.
std::map<std::string, std::string> capitalQueryPairs(const std::string& query) {
    // For "a=1&b&c=2=3&a=4" the result is a = 4 alone: "b" has no "=", "c=2=3" has two, and the
    // later "a" overwrites the first.
    std::map<std::string, std::string> pairs;
    size_t start = 0;
    while (true) {
        size_t end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t eq = piece.find('=');
        if (eq != std::string::npos && piece.find('=', eq + 1) == std::string::npos)
            pairs[piece.substr(0, eq)] = piece.substr(eq + 1);
        // Tested after the piece is handled, so the last one, which has no "&" behind it, still
        // counts. An empty query gives one empty piece and an empty map.
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return pairs;
}

}  // namespace

IMCapitalViewController::~IMCapitalViewController() {
    // The web view may be held elsewhere too, so it must not keep pointing at this screen.
    if (capitalWebView) capitalWebView->delegate.reset();
}

void IMCapitalViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle(kTitle);
    auto bounds = view()->bounds();
    capitalWebView = IMWebView::initWithFrame({0, 0, bounds.size.width, bounds.size.height - 64});
    capitalWebView->scalesPageToFit = true;
    view()->addSubview(capitalWebView);
}

void IMCapitalViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // The delegate must be in place before the load, or the first navigation would start without
    // shouldStartNavigation being asked.
    capitalWebView->delegate = std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this());
    loadCapitalView();
}

void IMCapitalViewController::loadCapitalView() {
    if (!capitalWebView) return;
    std::string url = ServiceHosts::shared().payCentreHttpHost() + kAccountPath;
    std::map<std::string, std::string> headers;
    const auto& ppu = IMMemMgr::sharedInstance().userPPU;
    // The ticket goes only to the service's own hosts.
    if (ppu && !ppu->empty() && ServiceHosts::shared().isTicketHost(url)) headers["Cookie"] = *ppu;
    capitalWebView->loadRequest(url, headers);
}

void IMCapitalViewController::backAction() {
    // Back walks through the web view's history first and leaves the screen only when there is
    // none left.
    if (capitalWebView && capitalWebView->canGoBack()) {
        capitalWebView->goBack();
        return;
    }
    IMBaseViewController::backAction();
}

std::optional<int> IMCapitalViewController::rechargeTypeOf(const std::string& link) {
    // Cut first, so "page?x=1#&transType=0" yields no type.
    const std::string url = withoutFragment(link);
    size_t q = url.find('?');
    if (q == std::string::npos) return std::nullopt;
    auto pairs = capitalQueryPairs(url.substr(q + 1));
    auto it = pairs.find("transType");
    if (it == pairs.end()) return std::nullopt;
    // Decoded before the comparison: "transType=%31" becomes "1" and gives 11. A missing key or
    // another value gives none.
    auto type = fd::PercentEscape::decode(it->second);
    if (type == "0") return 10;
    if (type == "1") return 11;
    if (type == "2") return 12;
    return std::nullopt;
}

// Three things must hold: the marker stands before the "?", the main frame is navigating, and the
// source origin equals that of one of the two pay-centre hosts. A marker found only inside the
// query doesn't count, nor does a link without a query.
bool IMCapitalViewController::isRechargeLink(const ui::WebNavigation& navigation) const {
    const std::string url = withoutFragment(navigation.url);
    size_t q = url.find('?');
    // The marker before the query, asked for by a pay-centre document in the main frame.
    if (q == std::string::npos || url.substr(0, q).find(kRechargeMarker) == std::string::npos) return false;
    if (!navigation.isMainFrame() || navigation.sourceOrigin.empty()) return false;
    const std::string& from = navigation.sourceOrigin;
    return from == ui::WebView::originOf(ServiceHosts::shared().payCentreHttpHost()) ||
           from == ui::WebView::originOf(ServiceHosts::shared().payCentreHost());
}

bool IMCapitalViewController::shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) {
    if (!isRechargeLink(navigation)) return true;
    // A new object replaces the one from the previous link; the member keeps it alive after this
    // method returns.
    imReCharge = IMReCharge::initWithViewController(std::static_pointer_cast<ui::ViewController>(shared_from_this()));
    auto self = std::dynamic_pointer_cast<IMReChargeDelegate>(shared_from_this());
    imReCharge->setDelegate(self);
    // A recharge link of unknown type starts no payment, yet it is still stopped by the false
    // below, so the web view never follows it.
    if (auto type = rechargeTypeOf(navigation.url)) imReCharge->imTesselReChargeWithTypeWithDesc(kProductName, *type, kDescription);
    return false;
}

void IMCapitalViewController::webViewDidStartLoad(ui::WebView& web) {
    if (capitalWebView) capitalWebView->imWebViewDidStartLoad(web);
}

void IMCapitalViewController::webViewDidFinishLoad(ui::WebView& web) {
    if (capitalWebView) capitalWebView->imWebViewDidFinishLoad(web);
}

void IMCapitalViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    if (capitalWebView) capitalWebView->imWebViewDidFailLoadWithError(web, code, message);
}

// Requests the account page anew instead of reloading the current one, so the user lands there
// wherever the web view had gone.
void IMCapitalViewController::reChargeSuccessCallBack() { loadCapitalView(); }
