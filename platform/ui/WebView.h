#pragma once

#include "ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class WebView;

enum class WebNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoadWithRequest(WebView&, const std::string& url, WebNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    virtual void didFailLoadWithError(WebView&, int code, const std::string& message) {}
};

// A stand-in for a web page: it loads nothing and runs no script. It records what the app
// asks of it (loads, HTML, scripts) and lets a test play the page's part: finish or fail the
// load, follow a link, answer a script. A "tel:" address the delegate lets through goes to
// the telephone prompt (recorded by the application's URL opener).
class WebView : public View {
public:
    WebView() = default;
    explicit WebView(const Rect& frame) : View(frame) {}
    std::string typeName() const override { return "WebView"; }

    std::weak_ptr<WebViewDelegate> delegate;
    bool scalesPageToFit = false;

    // Asks the delegate; when it agrees, the load starts (recorded). False when refused.
    bool loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // Recorded; the answer comes from scriptAnswer (empty without one).
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    std::function<std::string(const std::string& script)> scriptAnswer;
    void reload();
    void stopLoading();
    bool goBack();
    bool canGoBack() const { return history_.size() > 1; }
    bool isLoading() const { return loading_; }
    // The address shown now ("" before the first load).
    std::string currentURL() const { return history_.empty() ? "" : history_.back(); }

    // What the app asked for.
    const std::vector<std::string>& loads() const { return loads_; }
    const std::vector<std::string>& htmlLoads() const { return html_; }
    const std::vector<std::string>& scripts() const { return scripts_; }

    // ---- the page's part (tests)
    void finishLoad();
    void failLoad(int code, const std::string& message);
    // A link followed inside the page: asks the delegate like a load.
    bool followLink(const std::string& url, WebNavigationType type = WebNavigationType::LinkClicked);

    void drawContent(cairo_t* cr) const override;

private:
    bool start(const std::string& url, WebNavigationType type, bool record);
    std::vector<std::string> loads_, html_, scripts_, history_;
    bool loading_ = false;
};

}  // namespace ui
