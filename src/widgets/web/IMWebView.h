#pragma once

#include "ui/WebView.h"
#include "widgets/web/IMWebProgressBar.h"

// The plain in-app web view: a 2-point progress bar along its top while a page loads. It is
// its own delegate; a screen that takes the load events itself calls the imWebView... steps
// so the bar keeps working. A page's "tel:" link offers a call to its dialled number.
class IMWebView : public ui::WebView, public ui::WebViewDelegate {
public:
    static std::shared_ptr<IMWebView> init() { return initWithFrame({}); }
    static std::shared_ptr<IMWebView> initWithFrame(const ui::Rect& frame);
    explicit IMWebView(const ui::Rect& frame) : ui::WebView(frame), progress_(*this, 2) {}
    ~IMWebView() override { delegate.reset(); }
    std::string typeName() const override { return "IMWebView"; }

    void imWebViewDidStartLoad(ui::WebView&) { progress_.didStartLoad(); }
    void imWebViewDidFinishLoad(ui::WebView&) { progress_.didFinishLoad(); }
    void imWebViewDidFailLoadWithError(ui::WebView&, int, const std::string&) { progress_.didFailLoad(); }
    void hideProcessView() { progress_.hide(); }
    const IMWebProgressBar& progressBar() const { return progress_; }

    void webViewDidStartLoad(ui::WebView& web) override { imWebViewDidStartLoad(web); }
    void webViewDidFinishLoad(ui::WebView& web) override { imWebViewDidFinishLoad(web); }
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override {
        imWebViewDidFailLoadWithError(web, code, message);
    }

protected:
    void openTelephoneLink(const std::string& url) override;

private:
    IMWebProgressBar progress_;
};
