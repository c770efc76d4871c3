/*
 * Shows the small-job page in a web view and lets it open the share panel or start a phone call
 * through special addresses. viewDidLoad loads the page with the user's ticket; navigations then
 * reach shouldStartNavigation, which turns such addresses into commands and lets ordinary ones
 * load. The commands act only when the navigation comes from the share host's own origin.
 * updateShareContent and defaultShareData fill the share fields, and showShareView hands over
 * whatever they hold at that moment.
 */
#include "recruiting/assistant/JobSmallJobWebViewController.h"

#include "base/net/ServiceHosts.h"
#include "base/net/phone/IMUtilityPhone.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "shell/IMVersionManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <vector>

namespace {

std::string smallJobLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// As the system splits a text: an empty text gives one empty piece.
std::vector<std::string> smallJobSplit(const std::string& text, const std::string& separator) {
    // The result has at least one piece, so callers read the first without a check. The separator
    // must not be empty, or the start would never advance.
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

int smallJobHex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Percent escapes undone; a "%" without two hexadecimal digits stays as it is.
std::string smallJobUnescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text: "%7B" becomes "{", while a closing "%7" is copied
        // as it is.
        if (text[i] == '%' && i + 2 < text.size() && smallJobHex(text[i + 1]) >= 0 && smallJobHex(text[i + 2]) >= 0) {
            out.push_back(char(smallJobHex(text[i + 1]) * 16 + smallJobHex(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

// "scheme://host:port" with the scheme's own port when none is written; "" without a host.
std::string smallJobOrigin(const std::string& url) {
    size_t mark = url.find("://");
    if (mark == std::string::npos) return "";
    std::string scheme = smallJobLower(url.substr(0, mark));
    std::string host = smallJobLower(ServiceHosts::hostOf(url));
    if (host.empty()) return "";
    size_t start = mark + 3;
    size_t end = url.find_first_of("/?#", start);
    std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // User info ends at the last "@", so "user:pw@host:8080" leaves "host:8080" and the colon
    // inside it is not taken for the port's.
    if (size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
    size_t close = authority.rfind(']');
    size_t colon = authority.rfind(':');
    std::string port;
    // A colon inside the brackets of an IPv6 host is no port mark: "[::1]" has no port,
    // "[::1]:8080" has 8080.
    if (colon != std::string::npos && (close == std::string::npos || colon > close)) port = authority.substr(colon + 1);
    if (port.empty()) port = scheme == "https" ? "443" : scheme == "http" ? "80" : "";
    return scheme + "://" + host + ":" + port;
}

// Turns down the words a script or formatter writes for a missing value, as well as empty text.
bool smallJobUsable(const std::string& text) {
    return !text.empty() && smallJobLower(text) != "null" && text != "(null)";
}

}  // namespace

JobSmallJobWebViewController::~JobSmallJobWebViewController() {
    // The web view exists only once viewDidLoad has run. Clearing its delegate keeps it from
    // calling a page that is gone.
    if (webView) webView->delegate.reset();
}

std::shared_ptr<JobSmallJobWebViewController> JobSmallJobWebViewController::self() {
    return std::static_pointer_cast<JobSmallJobWebViewController>(shared_from_this());
}

std::string JobSmallJobWebViewController::pageAddress() {
    char path[128];
    // The format must take one string, the user id as text. A path longer than 127 characters
    // would be cut.
    std::snprintf(path, sizeof path, kPagePath, std::to_string(IMMemMgr::sharedInstance().uid_64()).c_str());
    return ServiceHosts::shared().shareInfoHost() + path;
}

void JobSmallJobWebViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("smalljob_title"));
    const auto& user = IMMemMgr::sharedInstance();
    const auto& vip = user.zpVipInfo;
    // The name goes into the default share title: the company's when known, else the user name,
    // else nothing.
    if (vip && vip->companyname && !vip->companyname->empty()) companyName = *vip->companyname;
    else companyName = user.username.value_or("");

    registerUserAgent();
    const ui::Rect screen = ui::Screen::main().bounds();
    webView = IMWebView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    // Set before the load below, so that the first navigation already reaches this page.
    webView->delegate = self();
    view()->addSubview(webView);

    const std::string address = pageAddress();
    if (dbModel) dbModel->url = address;
    std::map<std::string, std::string> headers;
    const auto& ticket = user.userPPU;
    if (ticket && !ticket->empty()) headers["Cookie"] = *ticket;
    webView->loadRequest(address, headers);
}

void JobSmallJobWebViewController::registerUserAgent() {
    // The agent text is read by running a script, so a separate web view is made just for that.
    auto probe = IMWebView::init();
    const std::string agent = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    // An agent that already carries the mark is left alone; otherwise each opening of the page
    // could append the version once more.
    if (agent.find(" tessel ") != std::string::npos) return;
    fd::UserDefaults::standard().registerDefaults(
        fd::Value{{ui::WebView::kUserAgentKey, agent + " tessel " + IMVersionManager::shareInstance().nativeVersion()}});
}

bool JobSmallJobWebViewController::shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) {
    const std::string& url = navigation.url;
    const bool trusted = !navigation.sourceOrigin.empty() &&
                         smallJobOrigin(navigation.sourceOrigin) == smallJobOrigin(ServiceHosts::shared().shareInfoHost());
    const auto pieces = smallJobSplit(url, ":");
    // Schemes are compared without regard to case, so "TEL:" is no way around the check.
    const std::string scheme = smallJobLower(pieces[0]);
    if (scheme == "tessel") {
        // Only the second piece counts: "tessel:share:x" is still the share command, while
        // "tessel:other" loads as an ordinary address.
        if (pieces.size() < 2 || pieces[1] != "share") return true;
        if (trusted) defaultShareData();
        // The command is swallowed even when it was not carried out, so the web view does not try
        // to load it.
        return false;
    }
    if (scheme == "tel") {
        if (pieces.size() > 1 && trusted) IMUtilityPhone::makeCall(pieces[1]);
        return false;
    }
    const auto parts = smallJobSplit(smallJobUnescape(url), "{:}");
    if (parts.size() < 2) return true;
    const size_t at = parts[0].find("tesselshare");
    if (at == std::string::npos) return true;
    return runShareCommand(parts[0].substr(at), parts[1], trusted);
}

bool JobSmallJobWebViewController::runShareCommand(const std::string& command, const std::string& argument,
                                                   bool trusted) {
    if (command == "tesselshareupdate") {
        if (trusted) updateShareContent(argument);
        return false;
    }
    if (command == "tesselshare" && argument == "share") {
        if (trusted) showShareView();
        return false;
    }
    // Other commands are compared whole and not recognised, so their navigation goes on as usual.
    return true;
}

void JobSmallJobWebViewController::updateShareContent(const std::string& items) {
    // Every field is reset first, so nothing from an earlier update mixes with this one. A missing
    // type counts as "0".
    shareUrl = shareContent = shareImageUrl = shareTitle = "";
    shareType = "0";
    for (const auto& item : smallJobSplit(items, "{;}")) {
        const auto pair = smallJobSplit(item, "{-}");
        // An item without "{-}" is skipped and text after a second one is dropped; a name given
        // twice keeps its last value.
        if (pair.size() < 2) continue;
        const std::string& name = pair[0];
        const std::string& value = pair[1];
        if (name == "url") shareUrl = value;
        else if (name == "imgurl") shareImageUrl = value;
        else if (name == "title") shareTitle = value;
        else if (name == "detail") shareContent = value;
        else if (name == "type") shareType = value;
    }
    // The panel opens at once only for type "0" with all four texts present. Otherwise the fields
    // just stay stored, and a later "tesselshare{:}share" shows them.
    if (smallJobUsable(shareUrl) && smallJobUsable(shareTitle) && smallJobUsable(shareImageUrl) &&
        smallJobUsable(shareContent) && shareType == "0")
        showShareView();
}

void JobSmallJobWebViewController::defaultShareData() {
    shareImageUrl = ServiceHosts::shared().imageHost() + kLogoPath;
    shareTitle = companyName + "真棒，招个人都搞得这么轰动，下血本啊，小伙伴们快来看看吧";
    shareContent = kDefaultContent;
    // This replaces what an earlier update stored. Without a record or its msgUrl the panel opens
    // with an empty url.
    shareUrl = dbModel && dbModel->msgUrl ? *dbModel->msgUrl : "";
    showShareView();
}

void JobSmallJobWebViewController::showShareView() {
    auto panel = IMShareKitView::shareView();
    panel->shareContentWithInfo(
        fd::Value{{"title", shareTitle}, {"content", shareContent}, {"url", shareUrl}, {"imgUrl", shareImageUrl}});
    panel->show(std::weak_ptr<IMShareKitViewDelegate>(self()));
}

// The page is the web view's delegate, so it passes the load events on to IMWebView's own
// handlers.
void JobSmallJobWebViewController::webViewDidStartLoad(ui::WebView& web) { webView->imWebViewDidStartLoad(web); }

void JobSmallJobWebViewController::webViewDidFinishLoad(ui::WebView& web) { webView->imWebViewDidFinishLoad(web); }

void JobSmallJobWebViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    webView->imWebViewDidFailLoadWithError(web, code, message);
    // The alert can outlast the page, so its callback holds the page weakly and pops only while
    // the page is still in a navigation controller.
    std::weak_ptr<JobSmallJobWebViewController> weak = self();
    IMUIUtility::showOkAlertViewTitleMesageCallback(kFailureButton, "", kFailureText,
                                                    [weak](int, std::optional<std::string>) {
                                                        auto page = weak.lock();
                                                        if (page && page->navigationController())
                                                            page->navigationController()->popViewController(true);
                                                    });
}
