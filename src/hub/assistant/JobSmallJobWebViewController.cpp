/*
 * Shows a web page built for the logged-in user and turns some of its links into native actions.
 * viewDidLoad picks the company name, registers the user agent, creates the web view and loads the
 * address with the login ticket as a cookie. Afterwards shouldStartNavigation sees each navigation
 * and either lets it load or treats it as a share or dial command. The share fields are the common
 * state: updateShareContent or defaultShareData fills them, and showShareView passes them to the
 * share panel.
 */
#include "hub/assistant/JobSmallJobWebViewController.h"

#include "net/ServiceHosts.h"
#include "net/phone/IMUtilityPhone.h"
#include "foundation/AddressText.h"
#include "foundation/Bundle.h"
#include "foundation/UserDefaults.h"
#include "hub/support/WebLinkText.h"
#include "shell/state/IMVersionManager.h"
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

// Rejects the texts a script produces for a missing value: "null" in any letter case, and "(null)"
// in exactly that form.
bool smallJobUsable(const std::string& text) {
    return !text.empty() && web_link::lowercased(text) != "null" && text != "(null)";
}

}  // namespace

JobSmallJobWebViewController::~JobSmallJobWebViewController() {
    // The web view is shared and may outlive this page, so it is detached here. It is null if the
    // view never loaded.
    if (webView) webView->delegate.reset();
}

std::shared_ptr<JobSmallJobWebViewController> JobSmallJobWebViewController::self() {
    return std::static_pointer_cast<JobSmallJobWebViewController>(shared_from_this());
}

std::string JobSmallJobWebViewController::pageAddress() {
    // The template takes 45 characters without its placeholder and a 64-bit id at most 20, so 128
    // bytes hold the result. Id 7 gives "/waitload/7/1002?version=v1&from=tesseljob_ios".
    char path[128];
    std::snprintf(path, sizeof path, kPagePath, std::to_string(IMMemMgr::sharedInstance().uid_64()).c_str());
    return ServiceHosts::shared().shareInfoHost() + path;
}

void JobSmallJobWebViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(fd::Bundle::main().localizedString("smalljob_title"));
    const auto& user = IMMemMgr::sharedInstance();
    const auto& vip = user.zpVipInfo;
    // The name ends up in the default share title. A missing or empty company name falls back to
    // the user name, and then to empty text.
    if (vip && vip->companyname && !vip->companyname->empty()) companyName = *vip->companyname;
    else companyName = user.username.value_or("");

    // Must come before the page's own web view is created, so that the view starts with the
    // extended agent.
    registerUserAgent();
    const ui::Rect screen = ui::Screen::main().bounds();
    webView = IMWebView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    webView->delegate = self();
    view()->addSubview(webView);

    const std::string address = pageAddress();
    // Fills url only. The link that defaultShareData shares is msgUrl, a separate field.
    if (dbModel) dbModel->url = address;
    std::map<std::string, std::string> headers;
    const auto& ticket = user.userPPU;
    // Without a ticket the page is still requested, just with no Cookie header.
    if (ticket && !ticket->empty()) headers["Cookie"] = *ticket;
    webView->loadRequest(address, headers);
}

// Reads the current agent from a throwaway web view and registers it with the app's name and
// version added: agent "X" and version "1.0" become "X tessel 1.0".
void JobSmallJobWebViewController::registerUserAgent() {
    auto probe = IMWebView::init();
    const std::string agent = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    // The mark is already there when the page is opened again, and this test keeps it from being
    // added twice.
    if (agent.find(" tessel ") != std::string::npos) return;
    fd::UserDefaults::standard().registerDefaults(
        fd::Value{{ui::WebView::kUserAgentKey, agent + " tessel " + IMVersionManager::shareInstance().nativeVersion()}});
}

bool JobSmallJobWebViewController::shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) {
    const std::string& url = navigation.url;
    // Both sides go through webOrigin so that they are compared in the same form. A navigation
    // without a source origin never passes.
    const bool trusted = !navigation.sourceOrigin.empty() &&
                         fd::webOrigin(navigation.sourceOrigin) == fd::webOrigin(ServiceHosts::shared().shareInfoHost());
    const auto pieces = web_link::split(url, ":");
    // Schemes are compared without regard to case, so "TEL:" is no way around the check.
    const std::string scheme = web_link::lowercased(pieces[0]);
    if (scheme == "tessel") {
        if (pieces.size() < 2 || pieces[1] != "share") return true;
        // False is returned either way, so a command from another origin is swallowed without
        // effect instead of being loaded.
        if (trusted) defaultShareData();
        return false;
    }
    if (scheme == "tel") {
        if (trusted) IMUtilityPhone::callLink(url);
        return false;
    }
    const auto parts = web_link::split(web_link::unescaped(url), "{:}");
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
    return true;
}

void JobSmallJobWebViewController::updateShareContent(const std::string& items) {
    // Old values are cleared first, so a field the page leaves out cannot keep its text from an
    // earlier share.
    shareUrl = shareContent = shareImageUrl = shareTitle = "";
    shareType = "0";
    // "title{-}A{;}type{-}1" sets the title to A and the type to 1. Entries without "{-}" and
    // unknown names are skipped, and the last of two equal names wins.
    for (const auto& item : web_link::split(items, "{;}")) {
        const auto pair = web_link::split(item, "{-}");
        if (pair.size() < 2) continue;
        const std::string& name = pair[0];
        const std::string& value = pair[1];
        if (name == "url") shareUrl = value;
        else if (name == "imgurl") shareImageUrl = value;
        else if (name == "title") shareTitle = value;
        else if (name == "detail") shareContent = value;
        else if (name == "type") shareType = value;
    }
    // The panel opens at once only for complete content of type "0". Otherwise the values stay in
    // the fields, where a later "tesselshare{:}share" command can show them.
    if (smallJobUsable(shareUrl) && smallJobUsable(shareTitle) && smallJobUsable(shareImageUrl) &&
        smallJobUsable(shareContent) && shareType == "0")
        showShareView();
}

// Replaces whatever the page had set. Without a msgUrl the shared url is empty, yet the panel
// still opens.
void JobSmallJobWebViewController::defaultShareData() {
    shareImageUrl = ServiceHosts::shared().imageHost() + kLogoPath;
    shareTitle = companyName + "真棒，招个人都搞得这么轰动，下血本啊，小伙伴们快来看看吧";
    shareContent = kDefaultContent;
    shareUrl = dbModel && dbModel->msgUrl ? *dbModel->msgUrl : "";
    showShareView();
}

void JobSmallJobWebViewController::showShareView() {
    auto panel = IMShareKitView::shareView();
    panel->shareContentWithInfo(
        fd::Value{{"title", shareTitle}, {"content", shareContent}, {"url", shareUrl}, {"imgUrl", shareImageUrl}});
    panel->show(std::weak_ptr<IMShareKitViewDelegate>(self()));
}

// This page occupies the web view's delegate slot, so it must pass the load events on to
// IMWebView's own handlers.
void JobSmallJobWebViewController::webViewDidStartLoad(ui::WebView& web) { webView->imWebViewDidStartLoad(web); }

void JobSmallJobWebViewController::webViewDidFinishLoad(ui::WebView& web) { webView->imWebViewDidFinishLoad(web); }

void JobSmallJobWebViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    webView->imWebViewDidFailLoadWithError(web, code, message);
    std::weak_ptr<JobSmallJobWebViewController> weak = self();
    IMUIUtility::showOkAlertViewTitleMesageCallback(kFailureButton, "", kFailureText,
                                                    [weak](int, std::optional<std::string>) {
                                                        auto page = weak.lock();
                                                        // The user may answer the alert after the page has
                                                        // gone or has left its navigation stack.
                                                        if (page && page->navigationController())
                                                            page->navigationController()->popViewController(true);
                                                    });
}
