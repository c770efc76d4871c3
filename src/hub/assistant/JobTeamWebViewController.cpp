/*
 * Shows the web page behind a message and decides for each link whether it loads, jumps inside the
 * app or starts a call. viewDidLoad first creates the web view and then loads the model's msgUrl,
 * so setDbModel has to be called before the view loads. Later navigations pass through
 * shouldStartNavigation, where in-app links also need an accepted source.
 */
#include "hub/assistant/JobTeamWebViewController.h"

#include "net/phone/IMUtilityPhone.h"
#include "foundation/Bundle.h"
#include "messages/seams/MessageSeams.h"
#include "storage/tables/job/JobDBAssistantProxy.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "widgets/IMUIUtility.h"
#include "widgets/web/IMWebView.h"
#include "widgets/web/IMWebView2.h"
#include "hub/support/WebLinkText.h"

#include <algorithm>
#include <cctype>

namespace {
std::string lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for the negative values that
    // non-ASCII bytes can have as plain char.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Looks at the first five characters only, in any letter case: "TJob:x" matches, while a shorter
// or empty address does not.
bool isInAppLink(const std::string& url) { return lower(url.substr(0, 5)) == "tjob:"; }

// Does nothing for an unknown route or when no jump handler is installed.
void jump(const std::string& url) {
    if (MessageSeams::isKnownJumpRoute(url) && MessageSeams::shared().jump) MessageSeams::shared().jump(url);
}
}  // namespace

JobTeamWebViewController::~JobTeamWebViewController() {
    if (webView) webView->delegate.reset();
}

void JobTeamWebViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle(fd::Bundle::main().localizedString("tesselteam_title"));
}

void JobTeamWebViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    // This order is required, since loadWebView uses webView without testing it.
    createWebView();
    loadWebView();
}

void JobTeamWebViewController::createWebView() {
    ui::Rect screen = ui::Screen::main().bounds();
    webView = IMWebView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    webView->delegate = std::dynamic_pointer_cast<JobTeamWebViewController>(shared_from_this());
    view()->addSubview(webView);
}

void JobTeamWebViewController::loadWebView() {
    if (!dbModel || !dbModel->msgUrl) return;
    const std::string& url = *dbModel->msgUrl;
    // The address comes from the message itself and not from a page, so there is no source to
    // check and the route test in jump decides alone. The web view then stays blank.
    if (isInAppLink(url)) {
        jump(url);
        return;
    }
    if (web_link::isWebAddress(url)) webView->loadRequest(url);
}

// Accepts the origin of the message's own address or one from IMWebView2's list. The texts must
// match exactly, and an empty source is refused.
bool JobTeamWebViewController::trustedSource(const ui::WebNavigation& navigation) const {
    const std::string& source = navigation.sourceOrigin;
    if (source.empty()) return false;
    if (dbModel && dbModel->msgUrl && source == ui::WebView::originOf(*dbModel->msgUrl)) return true;
    auto allowed = IMWebView2::allowedOrigins();
    return std::find(allowed.begin(), allowed.end(), source) != allowed.end();
}

bool JobTeamWebViewController::shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) {
    const std::string& url = navigation.url;
    if (isInAppLink(url)) {
        if (trustedSource(navigation)) jump(url);
        // An in-app link is never handed to the web view, even when its source is refused.
        return false;
    }
    if (ui::WebView::isTelephoneLink(url)) {
        // Only the dialling characters reach the dialler, after the user agrees.
        IMUtilityPhone::callLink(url);
        return false;
    }
    return web_link::isWebAddress(url);
}

void JobTeamWebViewController::webViewDidStartLoad(ui::WebView& web) { webView->imWebViewDidStartLoad(web); }

void JobTeamWebViewController::webViewDidFinishLoad(ui::WebView& web) { webView->imWebViewDidFinishLoad(web); }

void JobTeamWebViewController::didFailLoadWithError(ui::WebView& web, int code, const std::string& message) {
    webView->imWebViewDidFailLoadWithError(web, code, message);
    // Held weakly so that a waiting alert does not keep a closed page alive.
    std::weak_ptr<JobTeamWebViewController> weak =
        std::static_pointer_cast<JobTeamWebViewController>(shared_from_this());
    IMUIUtility::showOkAlertViewTitleMesageCallback(kFailureButton, kFailureTitle, "", [weak](int, std::optional<std::string>) {
        auto self = weak.lock();
        if (self && self->navigationController()) self->navigationController()->popViewController(true);
    });
}
