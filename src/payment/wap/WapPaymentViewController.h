#pragma once

#include "foundation/ValueFwd.h"
#include "payment/screens/BaseViewController.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/WebView.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class ProgressHUD;
}  // namespace ui

namespace payqv {

class WapPaymentViewControllerDelegate {
public:
    virtual ~WapPaymentViewControllerDelegate() = default;
    // Whether wapPaymentUpdate is answered; a screen that does not is not told.
    virtual bool respondsToWapPaymentUpdate() const { return true; }
    // The values read from the pay centre's result page (raw, last value winning).
    virtual void wapPaymentUpdate(const std::map<std::string, std::string>& result) {}
};

// The web channel's screen: shows the pay centre's payment form (or posts an order to it),
// lets the user pay in the pages, and leaves at the pay centre's result page with its values.
// Before an HTTPS server's pages are shown, the screen touches the server with an ordinary,
// verified request; the page loads only after a verified answer.
class WapPaymentViewController : public BaseViewController, public ui::WebViewDelegate {
public:
    static constexpr int kWebViewTag = 209;
    static constexpr int32_t kLoadHtml = 5;
    static constexpr const char* kLoadingText = "正在加载支付信息...";

    WapPaymentViewController();
    ~WapPaymentViewController() override;
    std::string typeName() const override { return "WapPaymentViewController"; }

    int32_t payType = 0;   // 0 payment, 1 recharge
    int32_t loadType = 0;  // 5: show html; else post orderDict
    std::shared_ptr<fd::Value> orderDict;
    std::string cookie;
    std::string html;
    std::optional<ui::Font> titleFont;
    std::optional<ui::Color> titleColor;
    std::weak_ptr<WapPaymentViewControllerDelegate> delegate;

    void viewDidLoad() override;
    void configNav();
    void startLoadRequest();

    // ---- web view
    bool shouldStartLoadWithRequest(ui::WebView& web, const std::string& url, ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView&) override;
    void webViewDidFinishLoad(ui::WebView&) override;
    void didFailLoadWithError(ui::WebView&, int code, const std::string& message) override;

    // The result page's query, split at "&" and "=" (pairs only, raw, last value winning);
    // empty without this screen's marker.
    std::map<std::string, std::string> genOrderDict(const std::string& url) const;
    // Pops this screen, animated, then tells the delegate.
    void popWapPay(const std::map<std::string, std::string>& result);
    // The agent alert with the reply's "proxyinfo" and this screen's payType.
    void showProxyAlert(const fd::Value& reply);
    // The module's plain alert with the empty title.
    void showAlertView(const std::string& message);

    ui::WebView* wap() const { return wap_.get(); }
    bool authenticated() const { return authenticated_; }
    // The request the page loads once its server answered (tests).
    struct PendingRequest {
        std::string url;
        std::string method = "GET";
        std::string body;
        std::map<std::string, std::string> headers;
    };
    const PendingRequest& pendingRequest() const { return request_; }
    // Whether the own connection is under way (tests).
    bool isTouching() const { return touchId_ != 0; }

private:
    void touchServer(const std::string& url);
    void touchAnswered(uint64_t id, const std::string& url, bool ok, const std::string& error);
    void cancelTouch();
    void loadPending();

    std::shared_ptr<ui::WebView> wap_;
    bool authenticated_ = false;
    PendingRequest request_;
    uint64_t touchId_ = 0;
};

}  // namespace payqv
