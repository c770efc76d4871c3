#pragma once

#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class IMWebView;

// "常见问题": the product site's help page, with the login ticket as its cookie when the site
// is one of the ticket hosts.
class IMCommonProblemViewController : public IMBaseViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kPath = "/mobile/static/cjwtxq.html";

    ~IMCommonProblemViewController() override;
    std::string typeName() const override { return "IMCommonProblemViewController"; }

    void loadView() override;
    void initUI();
    void viewDidLoad() override;
    void initData();

    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    std::shared_ptr<IMWebView> webView;
    // The page requested and the cookie sent with it (none for a guest or a foreign host).
    const std::string& pageURL() const { return pageURL_; }
    const std::optional<std::string>& requestCookie() const { return cookie_; }

private:
    std::string pageURL_;
    std::optional<std::string> cookie_;
};
