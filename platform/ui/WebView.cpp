#include "ui/WebView.h"

#include "ui/Application.h"
#include "ui/TextLayout.h"

#include "foundation/Url.h"
#include "foundation/UserDefaults.h"

#include <algorithm>
#include <cairo.h>

namespace ui {

bool WebView::start(const WebNavigation& navigation, bool record) {
    const std::string& url = navigation.url;
    if (auto d = delegate.lock())
        if (!d->shouldStartNavigation(*this, navigation)) return false;
    if (!navigation.isMainFrame()) {
        frames_[navigation.frameId] = {url, nextDocument_++};
        return true;
    }
    if (url.rfind("tel:", 0) == 0) {
        Application::shared().openURL(url);
        return true;
    }
    if (record) {
        loads_.push_back(url);
        loadHeaders_.push_back(std::move(pendingHeaders_));
        loadAgents_.push_back(userAgent());
        loadBodies_.push_back(pendingBody_);
    }
    pendingHeaders_.clear();
    pendingBody_ = {"GET", ""};
    newMainDocument(url);
    loading_ = true;
    if (auto d = delegate.lock()) d->webViewDidStartLoad(*this);
    return true;
}

bool WebView::loadRequest(const std::string& url) { return start({url, WebNavigationType::Other, 0, ""}, true); }

bool WebView::loadRequest(const std::string& url, const std::map<std::string, std::string>& headers) {
    pendingHeaders_ = headers;
    bool started = loadRequest(url);
    pendingHeaders_.clear();
    return started;
}

bool WebView::loadRequest(const std::string& url, const std::map<std::string, std::string>& headers,
                          const std::string& method, const std::string& body) {
    pendingBody_ = {method, body};
    bool started = loadRequest(url, headers);
    pendingBody_ = {"GET", ""};
    return started;
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_.push_back(html);
    newMainDocument(baseURL.empty() ? "about:blank" : baseURL);
    loading_ = true;
    if (auto d = delegate.lock()) d->webViewDidStartLoad(*this);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return evaluateJavaScriptInFrame(script, 0);
}

std::string WebView::evaluateJavaScriptInFrame(const std::string& script, int frameId) {
    if (frameId != 0 && !frames_.count(frameId)) return "";
    if (frameId == 0) scripts_.push_back(script);
    frameScripts_.push_back({frameId, script});
    if (scriptAnswer) return scriptAnswer(script);
    return script == "navigator.userAgent" ? userAgent() : "";
}

std::string WebView::userAgent() {
    std::string agent = fd::UserDefaults::standard().stringForKey(kUserAgentKey);
    return agent.empty() ? kEngineUserAgent : agent;
}

std::string WebView::documentURL(int frameId) const {
    if (frameId == 0) return currentURL();
    auto it = frames_.find(frameId);
    return it == frames_.end() ? "" : it->second.url;
}

std::string WebView::originOf(const std::string& url) {
    auto parsed = fd::Url::parse(url);
    if (!parsed || !parsed->scheme() || !parsed->host() || parsed->host()->empty()) return "";
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return s;
    };
    std::string origin = lower(*parsed->scheme());
    origin.append("://").append(lower(*parsed->host()));
    if (parsed->port()) origin.append(":").append(std::to_string(*parsed->port()));
    return origin;
}

unsigned long WebView::documentId(int frameId) const {
    if (frameId == 0) return mainDocument_;
    auto it = frames_.find(frameId);
    return it == frames_.end() ? 0 : it->second.id;
}

void WebView::newMainDocument(const std::string& url) {
    history_.push_back(url);
    mainDocument_ = nextDocument_++;
    frames_.clear();
}

int WebView::addFrame(const std::string& documentURL) {
    int id = nextFrame_++;
    frames_[id] = {documentURL, nextDocument_++};
    return id;
}

void WebView::reload() {
    if (!history_.empty()) {
        std::string url = history_.back();
        history_.pop_back();
        start({url, WebNavigationType::Reload, 0, ""}, true);
    }
}

void WebView::stopLoading() { loading_ = false; }

bool WebView::goBack() {
    if (!canGoBack()) return false;
    history_.pop_back();
    std::string url = history_.back();
    history_.pop_back();
    return start({url, WebNavigationType::BackForward, 0, ""}, false);
}

void WebView::finishLoad() {
    if (!loading_) return;
    loading_ = false;
    if (auto d = delegate.lock()) d->webViewDidFinishLoad(*this);
}

void WebView::failLoad(int code, const std::string& message) {
    if (!loading_) return;
    loading_ = false;
    if (auto d = delegate.lock()) d->didFailLoadWithError(*this, code, message);
}

bool WebView::followLink(const std::string& url, WebNavigationType type, int frameId) {
    if (frameId != 0 && !frames_.count(frameId)) return false;
    return start({url, type, frameId, frameOrigin(frameId)}, false);
}

void WebView::drawContent(cairo_t* cr) const {
    // A page stand-in: the address it shows, small and grey.
    std::string url = currentURL();
    if (url.empty()) return;
    TextLayoutOptions o;
    o.font = Font::systemFont(10);
    o.maxWidth = bounds().width() - 8;
    o.numberOfLines = 1;
    o.lineBreakMode = LineBreakMode::TruncatingMiddle;
    TextLayout(url, o).draw(cr, {bounds().x() + 4, bounds().y() + 4}, bounds().width() - 8, Color::gray());
}

}  // namespace ui
