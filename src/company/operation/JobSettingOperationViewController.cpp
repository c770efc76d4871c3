/*
 * Shows the portal's share page in a web view and turns some of its navigations into native
 * actions. On load, the user agent is extended first, then the web view is created and the page
 * requested with a cookie. Each navigation passes through shouldStartNavigation, which cancels
 * share commands and in-app links and lets other addresses load. A share command fills the four
 * share fields, and the share panel opens from them once all are usable.
 */
#include "company/operation/JobSettingOperationViewController.h"

#include "net/ServiceHosts.h"
#include "net/report/JobReport.h"
#include "foundation/Log.h"
#include "foundation/PercentEscape.h"
#include "foundation/UserDefaults.h"
#include "messages/seams/MessageSeams.h"
#include "services/DeviceIdentifier.h"
#include "shell/state/IMVersionManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/URLCache.h"
#include "widgets/share/IMShareKitView.h"
#include "widgets/web/IMWebView.h"
#include "widgets/web/IMWebView2.h"

#include <algorithm>
#include <map>
#include <vector>

namespace {

constexpr const char* kCommandSeparator = "{:}";
constexpr const char* kShowCommand = "tesseljob:show";
constexpr const char* kJumpScheme = "tjob:";

// Returns at least one part, so parts[0] always exists: text without the separator comes back
// whole, and "a{:}b" gives "a" and "b". The separator must not be empty, since the search would
// then never advance.
std::vector<std::string> split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
}

// Undoes a split from the given piece onwards; a first index past the end gives an empty string.
std::string joinFrom(const std::vector<std::string>& pieces, size_t first, const std::string& separator) {
    std::string out;
    for (size_t i = first; i < pieces.size(); ++i) {
        if (i > first) out += separator;
        out += pieces[i];
    }
    return out;
}

}  // namespace

JobSettingOperationViewController::~JobSettingOperationViewController() {
    // The web view is shared and may outlive this controller, so the delegate link is cut here.
    if (webView) webView->delegate.reset();
}

void JobSettingOperationViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    const auto& title = IMMemMgr::sharedInstance().jobSettingOperationTitle;
    if (JobResumeModel::isUsableText(title)) setTitle(*title);
    // loadWebView uses webView without a null check, so createWebView has to run first.
    createWebView();
    loadWebView();
}

void JobSettingOperationViewController::registerUserAgent() {
    ui::WebView probe;
    const std::string agent = probe.stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    // The marker shows that the agent was extended before, and returning here prevents a second
    // suffix. An agent "X" with version "1.2" becomes "X tesseljob 1.2", which contains the marker
    // with both its spaces.
    if (agent.find(" tesseljob ") != std::string::npos) return;
    fd::UserDefaults::standard().setString(ui::WebView::kUserAgentKey,
                                           agent + " tesseljob " + IMVersionManager::shareInstance().nativeVersion());
}

void JobSettingOperationViewController::createWebView() {
    // The agent is registered before the view exists so that the new view can start with it.
    registerUserAgent();
    const auto size = ui::Screen::main().size();
    webView = IMWebView::initWithFrame({0, 0, size.width, size.height - 64});
    webView->delegate = std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this());
    view()->addSubview(webView);
}

void JobSettingOperationViewController::loadWebView() {
    const std::string device = std::string("IMEI=") + fd::DeviceIdentifier::value();
    pageURL_ = ServiceHosts::shared().portalHost() + "/?" + device;
    // The cached reply is dropped under the very address requested below, so the page is fetched
    // anew.
    ui::URLCache::shared().removeCachedResponseForRequest(pageURL_);
    // The ticket goes only to the service's own hosts; the device text always.
    std::string cookie;
    const auto& ppu = IMMemMgr::sharedInstance().userPPU;
    // With ticket "T" and device text "IMEI=D" the cookie is "T; IMEI=D". An absent or empty
    // ticket adds nothing, so there is no stray "; " at the front.
    if (ppu && !ppu->empty() && ServiceHosts::shared().isTicketHost(pageURL_)) cookie = *ppu + "; ";
    cookie += device;
    cookie_ = cookie;
    webView->loadRequest(pageURL_, {{"Cookie", cookie}});
}

bool JobSettingOperationViewController::isTrusted(ui::WebView& web, const ui::WebNavigation& navigation) const {
    // The app's own load, or a document of the portal or an allowed origin.
    if (navigation.sourceOrigin.empty()) return true;
    const std::string origin = navigation.sourceOrigin;
    // Both sides are reduced to an origin and compared whole, so an address that merely begins
    // like the portal's does not match.
    if (origin == ui::WebView::originOf(ServiceHosts::shared().portalHost())) return true;
    const auto allowed = IMWebView2::allowedOrigins();
    return std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
}

// Returning false cancels the load. That happens for every share command and "tjob:" link,
// including refused ones, because neither is a page the web view could show.
bool JobSettingOperationViewController::shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) {
    const std::string& url = navigation.url;
    // Decoding comes before the split because the braces of "{:}" may arrive percent-encoded.
    const auto parts = split(fd::PercentEscape::decodeLenient(url), kCommandSeparator);
    if (parts.size() > 1) {
        // Text before the command word is ignored: "x/tesseljob:show{:}shareTitle=A" leaves
        // "tesseljob:show" to compare and passes "shareTitle=A" on. Another command after the word
        // does not match and falls through to the checks below.
        const size_t word = parts[0].find("tesseljob");
        if (word != std::string::npos && parts[0].substr(word) == kShowCommand) {
            if (isTrusted(web, navigation))
                takeShowCommand(parts[1]);
            else
                FD_LOG("share command refused from %s", navigation.sourceOrigin.c_str());
            return false;
        }
    }
    if (url.rfind(kJumpScheme, 0) == 0) {
        if (isTrusted(web, navigation)) {
            if (auto& jump = MessageSeams::shared().jump) jump(url);
        } else {
            FD_LOG("in-app link refused from %s", navigation.sourceOrigin.c_str());
        }
        return false;
    }
    return true;
}

void JobSettingOperationViewController::takeShowCommand(const std::string& assignments) {
    // The fields are emptied first so that a value from an earlier command can't fill a gap in
    // this one.
    shareImageUrl.clear();
    shareTitle.clear();
    shareContent.clear();
    shareUrl.clear();
    for (const auto& assignment : split(assignments, "{;}")) {
        const auto pieces = split(assignment, "=");
        // An assignment without "=" has no value and is skipped.
        if (pieces.size() < 2) continue;
        const std::string& name = pieces[0];
        // Addresses may contain "=" themselves, so the remaining pieces are joined again:
        // "shareUrl=p?a=1" splits into three pieces and yields "p?a=1". Names are matched exactly
        // as spelled here, and a repeated name overwrites the earlier value.
        if (name == "shareUrl")
            shareUrl = joinFrom(pieces, 1, "=");
        else if (name == "shareImaggUrl")
            shareImageUrl = joinFrom(pieces, 1, "=");
        else if (name == "shareTitle")
            shareTitle = pieces[1];
        else if (name == "shareContent")
            shareContent = pieces[1];
    }
    using Text = std::optional<std::string>;
    // One unusable field is enough to keep the panel closed.
    if (JobResumeModel::isUsableText(Text(shareTitle)) && JobResumeModel::isUsableText(Text(shareContent)) &&
        JobResumeModel::isUsableText(Text(shareUrl)) && JobResumeModel::isUsableText(Text(shareImageUrl)))
        showShareView();
}

void JobSettingOperationViewController::showShareView() {
    JobReport::jobPUReportWithDictionary("tjob_w_fx_fenx_click", fd::Value::object());
    fd::Value info = fd::Value::object();
    info["title"] = shareTitle;
    info["content"] = shareContent;
    info["url"] = shareUrl;
    info["imgUrl"] = shareImageUrl;
    auto panel = IMShareKitView::shareView();
    panel->shareContentWithInfo(info);
    panel->show();
}

void JobSettingOperationViewController::backAction() {
    JobReport::jobPUReportWithDictionary("tjob_w_fx_fanh_click", fd::Value::object());
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// This controller holds the web view's delegate slot, so the load events are handed back to
// IMWebView for its own handling.
void JobSettingOperationViewController::webViewDidStartLoad(ui::WebView& web) {
    if (webView) webView->imWebViewDidStartLoad(web);
}

void JobSettingOperationViewController::webViewDidFinishLoad(ui::WebView& web) {
    if (webView) webView->imWebViewDidFinishLoad(web);
}

void JobSettingOperationViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    if (webView) webView->imWebViewDidFailLoadWithError(web, code, message);
}
