/*
 * Loads an operation's web page into an embedded web view and decides what happens to the links it
 * follows. loadView creates the web view and viewDidLoad loads the page, so operationDM and
 * isPushUrl must be set before the view loads. Later navigations go through shouldStartNavigation,
 * which turns in-app links into page jumps and share links into a share panel, and lets the others
 * load. A login notification refreshes the loaded page through its own script. Callbacks that may
 * run late hold the controller weakly and do nothing once it is gone.
 */
#include "shell/IMOperationViewController.h"

#include "account/IMLoginProxy.h"
#include "net/ServiceHosts.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "foundation/PercentEscape.h"
#include "foundation/Random.h"
#include "messages/html/HtmlSanitizer.h"
#include "widgets/ImageDownloader.h"
#include "shell/JobJumpPageMgr.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/ImageView.h"
#include "widgets/share/IMShareKitView.h"

#include <algorithm>

IMOperationViewController::~IMOperationViewController() {
    // web_ is still null when the controller goes away before its view was loaded.
    if (web_)
        web_->imDelegate.reset();
}

// The whole origin is compared, so a subdomain of a listed host passes only when it is listed
// itself. An address without an origin is refused.
bool IMOperationViewController::isServiceHost(const std::string& url) {
    const std::string origin = ui::WebView::originOf(url);
    if (origin.empty())
        return false;
    const auto allowed = IMWebView2::allowedOrigins();
    return std::find(allowed.begin(), allowed.end(), origin) != allowed.end();
}

void IMOperationViewController::loadView() {
    IMBaseViewController::loadView();
    setTitle("活动有礼");
    auto screen = std::static_pointer_cast<IMBaseViewController>(shared_from_this());
    web_ = IMWebView2::initWithViewController(screen);
    web_->imDelegate = std::dynamic_pointer_cast<IMWebView2Delegate>(shared_from_this());
    web_->scalesPageToFit = true;
    const auto bounds = view()->bounds();
    web_->setFrame(ui::Rect{0, 0, bounds.size.width, bounds.size.height - 64});
    view()->addSubview(web_);
}

void IMOperationViewController::viewDidLoad() {
    IMBaseViewController::viewDidLoad();
    loadWebView();
    // Replaces the title that loadView set, so this has to come after the view is loaded.
    if (isPushUrl)
        setTitle("发现");
    // The observer is kept in a member of this controller, so a strong capture here would keep the
    // controller alive through itself.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto& center = fd::NotificationCenter::defaultCenter();
    loginObserver_ = fd::ObserverToken(center, center.addObserver(kNotificationSocketLoginSucceed, nullptr,
                                                                   [weak](const fd::Notification&) {
        if (auto self = std::dynamic_pointer_cast<IMOperationViewController>(weak.lock()))
            self->reLoginSuccess();
    }));
}

// Every early return leaves pageURL_ and cookie_ as the previous load set them.
void IMOperationViewController::loadWebView() {
    // Without an operation, or with one that has no link, there is no page to load (never a
    // page address made of a missing link); a link that is not a web address loads nothing.
    if (!operationDM || !operationDM->url || operationDM->url->empty())
        return;
    if (!HtmlSanitizer::isWebAddress(*operationDM->url)) {
        FD_LOG("operation link that is not a web address not loaded");
        return;
    }
    const auto& mem = IMMemMgr::sharedInstance();
    // With industry 4, kind 2 and a random 70123, the link gains
    // "?industry=4&pos=2&platform=ios&randm=123"; the remainder is not padded with zeros.
    pageURL_ = *operationDM->url + "?industry=" + std::to_string(mem.userSelectedIndustryId) +
               "&pos=" + std::to_string(operationDM->advertisementType) + "&platform=ios&randm=" +
               std::to_string(fd::randomUInt32() % 10000);
    // Cleared first so that a second load to another host does not go on reporting the ticket of
    // the first.
    cookie_.reset();
    // The bridge loads the address alone; the ticket is the shared cookie store's, which gives
    // it to the service's own hosts only, with this page and the page's links.
    if (mem.userPPU && !mem.userPPU->empty() && ServiceHosts::shared().isTicketHost(pageURL_))
        cookie_ = mem.userPPU;
    web_->loadRequest(pageURL_);
}

// For a query "title=a%20b&content=c&imageurl=p" the result holds title "a b" and content "c"
// only: jumpurl is missing, so the copying stops there and the image address is left out as well.
fd::Value IMOperationViewController::shareInfoFromLink(const std::string& url) {
    auto q = url.find('?');
    const std::string query = q == std::string::npos ? "" : url.substr(q + 1);
    fd::Value pairs = fd::Value::object();
    size_t start = 0;
    // The bound is inclusive so that an empty last part still gets its turn; start then moves past
    // the end and the loop stops. An empty query makes one pass that stores nothing.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string part = query.substr(start, end - start);
        auto eq = part.find('=');
        // Only parts with exactly one "=" count: "a=b" is kept, "a" and "a=b=c" are dropped. When
        // a key is repeated, the last value wins.
        if (eq != std::string::npos && part.find('=', eq + 1) == std::string::npos)
            pairs[part.substr(0, eq)] = part.substr(eq + 1);
        start = end + 1;
    }
    auto decoded = [&](const char* key) -> std::optional<std::string> {
        if (!pairs.contains(key))
            return std::nullopt;
        return fd::PercentEscape::decodeLenient(pairs[key].get<std::string>());
    };
    // The order must match keys below. The jump address is handed on as it stands in the link,
    // still escaped, while the other three are decoded.
    const std::optional<std::string> values[] = {
        decoded("title"), decoded("content"),
        pairs.contains("jumpurl") ? std::optional<std::string>(pairs["jumpurl"].get<std::string>()) : std::nullopt,
        decoded("imageurl")};
    const char* keys[] = {"title", "content", "url", "imgUrl"};
    fd::Value info = fd::Value::object();
    for (size_t i = 0; i < 4 && values[i]; ++i)
        info[keys[i]] = *values[i];
    return info;
}

// False stops the web view from loading the address, which is the answer for links handled here
// and for refused ones; true lets the load go on.
bool IMOperationViewController::shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) {
    const std::string& url = navigation.url;
    if (url.empty())
        return true;
    // The page that asks: the document of the frame, or the page itself for its own load.
    const std::string asking = navigation.sourceOrigin.empty() ? web.currentURL() : navigation.sourceOrigin;
    // The slash makes an address of the bare origin, which is the form isServiceHost takes.
    const bool trusted = navigation.sourceOrigin.empty() || isServiceHost(navigation.sourceOrigin + "/");
    // rfind with position 0 can match only at the start, so the scheme counts as a prefix and not
    // when it appears later in the address.
    if (url.rfind(JobJumpPageMgr::kScheme, 0) == 0) {
        if (trusted) {
            auto& jumps = JobJumpPageMgr::sharedInstance();
            jumps.setCurrentViewController(nullptr);
            jumps.jumpViewControllerMgrWithModle({url, std::nullopt, operationDM});
        } else {
            FD_LOG("in-app link refused from %s", ui::WebView::originOf(asking).c_str());
        }
        return false;
    }
    // The mark is looked for anywhere in the address, whatever its scheme or host.
    if (url.find(kShareMark) != std::string::npos) {
        if (!trusted)
            return false;
        auto info = shareInfoFromLink(url);
        auto panel = IMShareKitView::shareView();
        panel->shareContentWithInfo(info);
        panel->show(std::dynamic_pointer_cast<IMShareKitViewDelegate>(shared_from_this()));
        return false;
    }
    return true;
}

// Runs in the page that is already there, so neither the address nor the ticket is worked out
// again.
void IMOperationViewController::reLoginSuccess() {
    if (web_)
        web_->stringByEvaluatingJavaScriptFromString("refresh()");
}

void IMOperationViewController::p_shareWithTitleWithContentWithJumpUrlWithImageUrl(
    const std::optional<std::string>& title, const std::optional<std::string>& content,
    const std::optional<std::string>& jumpUrl, const std::optional<std::string>& imageUrl) {
    if (!imageUrl || imageUrl->empty()) {
        p_shareWithTitleWithContentWithJumpUrlWithImage(title, content, jumpUrl, nullptr);
        return;
    }
    shareImageView_ = ui::make<ui::ImageView>();
    view()->addSubview(shareImageView_);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The panel waits for the download. A failed one still opens it, with a null image, so the
    // user can share the text alone.
    ImageDownloader::shared().load(*imageUrl, nullptr, [weak, title, content, jumpUrl](std::shared_ptr<ui::Image> image) {
        auto self = std::dynamic_pointer_cast<IMOperationViewController>(weak.lock());
        if (!self)
            return;
        if (image && self->shareImageView_)
            self->shareImageView_->setImage(image);
        self->p_shareWithTitleWithContentWithJumpUrlWithImage(title, content, jumpUrl, image);
    });
}

void IMOperationViewController::p_shareWithTitleWithContentWithJumpUrlWithImage(
    const std::optional<std::string>& title, const std::optional<std::string>& content,
    const std::optional<std::string>& jumpUrl, std::shared_ptr<ui::Image> image) {
    fd::Value info = fd::Value::object();
    // A missing text is stored as a null value, so these three keys are present in every case,
    // whereas shareInfoFromLink leaves missing keys out.
    info["title"] = title ? fd::Value(*title) : fd::Value();
    info["content"] = content ? fd::Value(*content) : fd::Value();
    info["url"] = jumpUrl ? fd::Value(*jumpUrl) : fd::Value();
    auto panel = IMShareKitView::shareView();
    panel->shareContentWithInfo(info, image);
    panel->show(std::dynamic_pointer_cast<IMShareKitViewDelegate>(shared_from_this()));
}
