/*
 * Runs a payment inside a web view, from posting the order to reading the result. viewDidLoad
 * shows either the given html or the request built by startLoadRequest. With an HTTPS base,
 * shouldStartLoadWithRequest holds the page load back, touchServer asks the server on its own
 * connection, and touchAnswered then loads request_. A navigation to the result page is stopped,
 * genOrderDict parses its query and popWapPay hands the values to the delegate. request_, touchId_
 * and authenticated_ carry the state between these callbacks.
 */
#include "payment/wap/WapPaymentViewController.h"

#include "net/HttpTransport.h"
#include "net/phone/IMUtilityPhone.h"
#include "foundation/Device.h"
#include "foundation/Log.h"
#include "foundation/Url.h"
#include "foundation/Value.h"
#include "payment/net/PayQvCentre.h"
#include "payment/net/PayQvHttpUtil.h"
#include "payment/tools/PayQvHUD.h"
#include "payment/tools/PayQvTools.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace payqv {

namespace {

// find reports an empty part at position 0, so without the first test an empty base address would
// count as contained in any link.
bool containsNonEmpty(const std::string& text, const std::string& part) {
    return !part.empty() && text.find(part) != std::string::npos;
}

// The unsigned char parameter matters: std::tolower is undefined for negative char values.
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// A missing port is filled in from the scheme, so a plain-HTTP link without a port equals one that
// names port 80.
int portOf(const fd::Url& url) {
    if (url.port()) return *url.port();
    return lower(url.scheme().value_or("")) == "https" ? 443 : 80;
}

// Only the pay centre's own result page on its plain-HTTP address, by scheme, host, port and
// exact path; the address anywhere else in a link does not count.
bool isResultPage(const std::string& text) {
    auto url = fd::Url::parse(text);
    auto base = fd::Url::parse(PayQvCentre::httpBase());
    if (!url || !base || !url->host() || !base->host()) return false;
    if (lower(url->scheme().value_or("")) != "http") return false;
    if (lower(*url->host()) != lower(*base->host()) || portOf(*url) != portOf(*base)) return false;
    const std::string& path = url->percentEncodedPath();
    return path == PayQvCentre::kWapResult || path == PayQvCentre::kAppPayReturn;
}

}  // namespace

WapPaymentViewController::WapPaymentViewController() = default;

// Drops a running touch and detaches from the web view, so that a web view still held elsewhere
// makes no calls to this screen.
WapPaymentViewController::~WapPaymentViewController() {
    cancelTouch();
    if (wap_) wap_->delegate.reset();
}

void WapPaymentViewController::viewDidLoad() {
    BaseViewController::viewDidLoad();
    configNav();

    ui::Rect b = view()->bounds();
    // atoi reads the leading major number, so "7.1.2" gives 7; a view 480 points high then leaves
    // 416 for the pages, and 436 on older systems.
    bool seven = std::atoi(fd::Device::current().systemVersion().c_str()) >= 7;
    wap_ = ui::make<ui::WebView>(ui::Rect(0, 0, b.width(), b.height() - (seven ? 64 : 44)));
    wap_->setTag(kWebViewTag);
    wap_->delegate = std::dynamic_pointer_cast<ui::WebViewDelegate>(shared_from_this());
    wap_->setBackgroundColor(ui::Color::rgba(241 / 255.0, 241 / 255.0, 241 / 255.0));
    view()->addSubview(wap_);

    // Created before loading begins, since webViewDidStartLoad does nothing without a HUD.
    HUD = PayQvHUD::showHUDAddedTo(overlayHost().get(), kLoadingText);

    if (loadType == kLoadHtml) wap_->loadHTMLString(html, "");
    else startLoadRequest();
}

void WapPaymentViewController::configNav() {
    bool recharge = payType == 1;
    if (titleFont) {
        auto label = ui::make<ui::Label>(ui::Rect(0, 0, 80, 20));
        label->setFont(*titleFont);
        label->setText(recharge ? "Qv充值" : "Qv支付");
        label->setTextColor(titleColor.value_or(ui::Color::whiteColor()));
        label->setBackgroundColor(ui::Color::clear());
        label->setTextAlignment(ui::TextAlignment::Center);
        navigationItem().setTitleView(label);
    } else {
        auto image = ui::make<ui::ImageView>(recharge ? ui::Rect(0, 0, 62, 19) : ui::Rect(0, 0, 80, 18));
        image->setImage(PayQvTools::getImageFromBundle(recharge ? "recharge_title" : "title_view"));
        image->setContentMode(ui::ContentMode::ScaleAspectFit);
        navigationItem().setTitleView(image);
    }
}

void WapPaymentViewController::startLoadRequest() {
    request_ = {};
    request_.url = PayQvCentre::url(payType == 1 ? PayQvCentre::kCreateRecharge : PayQvCentre::kCreatePay);
    request_.method = "POST";
    request_.body = PayQvHttpUtil::jsonToPostData(orderDict ? *orderDict : fd::Value::object());
    request_.headers["Cookie"] = cookie;
    request_.headers["Content-Type"] = "application/x-www-form-urlencoded";
    // Loading the bare base address is a trigger: shouldStartLoadWithRequest stops it and touches
    // the server, and loadPending sends the POST stored above once the answer is in. Over plain
    // HTTP the POST goes out at once.
    if (containsNonEmpty(PayQvCentre::base(), "https")) wap_->loadRequest(PayQvCentre::base());
    else loadPending();
}

bool WapPaymentViewController::shouldStartLoadWithRequest(ui::WebView&, const std::string& url, ui::WebNavigationType) {
    if (ui::WebView::isTelephoneLink(url)) {
        IMUtilityPhone::callLink(url);
        return false;
    }
    // Tested before the HTTPS branch, so the result page ends the flow instead of being loaded,
    // whatever authenticated_ says.
    if (isResultPage(url)) {
        popWapPay(genOrderDict(url));
        return false;
    }
    const std::string& base = PayQvCentre::base();
    if (containsNonEmpty(url, "https") && !authenticated_) {
        if (url == base || url == base + "/") {
            touchServer(url);
            return false;
        }
        if (containsNonEmpty(url, base)) return true;
        // The reset restores GET and drops the order's body and cookie, so they do not go to the
        // other address.
        request_ = {};
        request_.url = url;
        touchServer(url);
        return false;
    }
    return true;
}

void WapPaymentViewController::touchServer(const std::string& url) {
    cancelTouch();
    URLRequest request(url);
    request.httpMethod = "GET";
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // start returns the id only after the handlers are built, so they share a cell that is filled
    // afterwards and read when the answer comes.
    auto id = std::make_shared<uint64_t>(0);
    HttpTransport::Handlers handlers;
    handlers.completion = [weak, id, url](const URLResponse& response, const std::string&) {
        if (auto self = std::dynamic_pointer_cast<WapPaymentViewController>(weak.lock()))
            self->touchAnswered(*id, response.url.empty() ? url : response.url, true, "");
    };
    handlers.failure = [weak, id, url](const HttpError& error) {
        if (auto self = std::dynamic_pointer_cast<WapPaymentViewController>(weak.lock()))
            self->touchAnswered(*id, url, false, error.description);
    };
    touchId_ = HttpTransport::shared().start(request, std::move(handlers));
    *id = touchId_;
}

void WapPaymentViewController::touchAnswered(uint64_t id, const std::string& url, bool ok, const std::string& error) {
    // The answer of a cancelled or replaced touch no longer matches touchId_ and is dropped.
    if (id == 0 || id != touchId_) return;
    touchId_ = 0;
    if (!ok) {
        FD_LOG("connection eroor %s", error.c_str());
        PayQvHUD::hide(HUD);
        return;
    }
    FD_LOG("WebController received response via NSURLConnection");
    // An answer from outside the base address sets the flag; otherwise loadPending's load would
    // come back to shouldStartLoadWithRequest and start another touch, again and again.
    if (!containsNonEmpty(url, PayQvCentre::base())) authenticated_ = true;
    loadPending();
}

void WapPaymentViewController::cancelTouch() {
    if (touchId_ == 0) return;
    // touchId_ is cleared before the cancel, so touchAnswered ignores a handler that runs during
    // that call.
    auto id = touchId_;
    touchId_ = 0;
    HttpTransport::shared().cancel(id);
}

void WapPaymentViewController::loadPending() {
    if (!wap_ || request_.url.empty()) return;
    wap_->loadRequest(request_.url, request_.headers, request_.method, request_.body);
}

void WapPaymentViewController::webViewDidStartLoad(ui::WebView&) {
    if (!HUD) return;
    if (!HUD->superview()) overlayHost()->addSubview(HUD);
    HUD->show(true);
}

void WapPaymentViewController::webViewDidFinishLoad(ui::WebView&) { PayQvHUD::hide(HUD); }

void WapPaymentViewController::didFailLoadWithError(ui::WebView&, int code, const std::string& message) {
    FD_LOG("webView didFailLoadWithError,%d %s", code, message.c_str());
    PayQvHUD::hide(HUD);
}

std::map<std::string, std::string> WapPaymentViewController::genOrderDict(const std::string& url) const {
    std::map<std::string, std::string> result;
    const std::string marker = payType == 1 ? "dowapresult?" : "apppayreturn?";
    // The marker must end the path: the first "?" of the text is the marker's.
    size_t q = url.find('?');
    // The length test must come before the subtraction, which would wrap around when the "?"
    // stands too near the start.
    if (q == std::string::npos || q + 1 < marker.size() || url.compare(q + 1 - marker.size(), marker.size(), marker) != 0)
        return result;
    std::string query = url.substr(q + 1);
    size_t start = 0;
    // After a trailing "&" start equals the length; substr then gives an empty piece, which has no
    // "=" and is skipped.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        std::string piece = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        size_t eq = piece.find('=');
        // A piece needs exactly one "=": from "a=1&b=&c=2=3&d" the map gets a as "1" and b as
        // empty text, while c and d are skipped.
        if (eq != std::string::npos && piece.find('=', eq + 1) == std::string::npos)
            result[piece.substr(0, eq)] = piece.substr(eq + 1);
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return result;
}

void WapPaymentViewController::popWapPay(const std::map<std::string, std::string>& result) {
    cancelTouch();
    // Popping may release the last owner of this screen, while its delegate is still read below.
    auto keep = shared_from_this();
    if (auto* nav = navigationController()) nav->popViewController(true);
    auto d = delegate.lock();
    if (d && d->respondsToWapPaymentUpdate()) d->wapPaymentUpdate(result);
}

void WapPaymentViewController::showProxyAlert(const fd::Value& reply) {
    fd::Value info = reply.is_object() && reply.contains("proxyinfo") ? reply["proxyinfo"] : fd::Value::object();
    showProxyAlertType(info, payType);
}

void WapPaymentViewController::showAlertView(const std::string& message) {
    PayQvTools::showAlertViewMessage("", message);
}

}  // namespace payqv
