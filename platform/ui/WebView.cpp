#include "ui/WebView.h"

#include "ui/Application.h"
#include "ui/TextLayout.h"

#include <cairo.h>

namespace ui {

bool WebView::start(const std::string& url, WebNavigationType type, bool record) {
    if (auto d = delegate.lock())
        if (!d->shouldStartLoadWithRequest(*this, url, type)) return false;
    if (url.rfind("tel:", 0) == 0) {
        Application::shared().openURL(url);
        return true;
    }
    if (record) loads_.push_back(url);
    history_.push_back(url);
    loading_ = true;
    if (auto d = delegate.lock()) d->webViewDidStartLoad(*this);
    return true;
}

bool WebView::loadRequest(const std::string& url) { return start(url, WebNavigationType::Other, true); }

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    html_.push_back(html);
    history_.push_back(baseURL.empty() ? "about:blank" : baseURL);
    loading_ = true;
    if (auto d = delegate.lock()) d->webViewDidStartLoad(*this);
}

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    scripts_.push_back(script);
    return scriptAnswer ? scriptAnswer(script) : "";
}

void WebView::reload() {
    if (!history_.empty()) {
        std::string url = history_.back();
        history_.pop_back();
        start(url, WebNavigationType::Reload, true);
    }
}

void WebView::stopLoading() { loading_ = false; }

bool WebView::goBack() {
    if (!canGoBack()) return false;
    history_.pop_back();
    std::string url = history_.back();
    history_.pop_back();
    return start(url, WebNavigationType::BackForward, false);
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

bool WebView::followLink(const std::string& url, WebNavigationType type) { return start(url, type, false); }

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
