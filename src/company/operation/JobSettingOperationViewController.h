#pragma once

#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class IMWebView;

// The share page of the recruiting mine tab: the portal's home with the device identifier and
// the login ticket; "tesseljob:show{:}..." opens the share panel and "tjob:" links go to the
// page-jump manager, both only from the portal's documents or the allowed origins.
class JobSettingOperationViewController : public IMBaseViewController, public ui::WebViewDelegate {
public:
    ~JobSettingOperationViewController() override;
    std::string typeName() const override { return "JobSettingOperationViewController"; }

    void viewDidLoad() override;
    void createWebView();
    void loadWebView();
    bool shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;
    void showShareView();
    void backAction() override;

    // Registers the agent with " tesseljob <version>" once per process.
    static void registerUserAgent();

    std::shared_ptr<IMWebView> webView;
    std::string shareImageUrl;
    std::string shareTitle;
    std::string shareContent;
    std::string shareUrl;

    const std::string& pageURL() const { return pageURL_; }
    const std::optional<std::string>& requestCookie() const { return cookie_; }

private:
    bool isTrusted(ui::WebView& web, const ui::WebNavigation& navigation) const;
    void takeShowCommand(const std::string& assignments);
    std::string pageURL_;
    std::optional<std::string> cookie_;
};
