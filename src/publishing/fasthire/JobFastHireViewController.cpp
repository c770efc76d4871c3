/*
 * Loads the fast-hire web page in a web view, with a marked user agent and identifying cookies.
 * The user agent default is registered before the page's web view is created, and the cached
 * response is dropped before the request goes out. The address is built once and shared by the
 * cache removal, the headers and the load.
 */
#include "publishing/fasthire/JobFastHireViewController.h"

#include "net/ServiceHosts.h"
#include "foundation/UserDefaults.h"
#include "services/DeviceIdentifier.h"
#include "shell/state/IMVersionManager.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Screen.h"
#include "ui/URLCache.h"
#include "widgets/web/IMWebView.h"

JobFastHireViewController::~JobFastHireViewController() {
    // The web view exists only after viewDidLoad, so a screen destroyed earlier has nothing to
    // detach.
    if (webView) webView->delegate.reset();
}

void JobFastHireViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    setTitle(kTitle);
    registerUserAgent();
    const ui::Rect screen = ui::Screen::main().bounds();
    webView = IMWebView::initWithFrame(ui::Rect(0, 0, screen.width(), screen.height() - 64));
    // The screen takes the load events, so the web view's own bar stays still here.
    webView->delegate = std::static_pointer_cast<JobFastHireViewController>(shared_from_this());
    view()->addSubview(webView);
    const std::string address = pageAddress();
    ui::URLCache::shared().removeCachedResponseForRequest(address);
    webView->loadRequest(address, pageHeaders(address));
}

void JobFastHireViewController::registerUserAgent() {
    auto probe = IMWebView::init();
    const std::string agent = probe->stringByEvaluatingJavaScriptFromString("navigator.userAgent");
    // An agent that already carries the mark is left alone, so opening the screen again does not
    // append mark and version twice.
    if (agent.find(kAgentMark) != std::string::npos) return;
    fd::UserDefaults::standard().registerDefaults(
        fd::Value{{ui::WebView::kUserAgentKey, agent + kAgentMark + IMVersionManager::shareInstance().nativeVersion()}});
}

std::string JobFastHireViewController::pageAddress() {
    return ServiceHosts::shared().fastHireWebHost() + kPagePath;
}

std::map<std::string, std::string> JobFastHireViewController::pageHeaders(const std::string& address) {
    std::map<std::string, std::string> headers;
    // The cookies belong to the fast-hire web host alone.
    const std::string origin = ui::WebView::originOf(address);
    // An empty origin is refused separately, because two addresses without an origin would
    // otherwise compare equal and receive the cookies.
    if (origin.empty() || origin != ui::WebView::originOf(ServiceHosts::shared().fastHireWebHost())) return headers;
    std::string cookie;
    const auto& ticket = IMMemMgr::sharedInstance().userPPU;
    // A ticket "a=1" gives "a=1,IMEI=" plus the device identifier; with a missing or empty ticket
    // the header starts at "IMEI=", without a leading comma.
    if (ticket && !ticket->empty()) cookie = *ticket + ",";
    headers["Cookie"] = cookie + "IMEI=" + fd::DeviceIdentifier::value();
    return headers;
}
