#pragma once

#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"

#include <map>
#include <memory>
#include <string>

class IMWebView;

// The fast-hire service's introduction ("Zvell服务"): the fast-hire web host's page, always
// fetched anew, with the login ticket and the device's "IMEI" as cookies of that request alone
// (only when the page is on the configured fast-hire web host); every link loads in the page.
class JobFastHireViewController : public IMBaseViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kTitle = "Zvell服务";
    static constexpr const char* kPagePath = "/introduce";
    static constexpr const char* kAgentMark = " tesseljob ";

    JobFastHireViewController() = default;
    ~JobFastHireViewController() override;
    std::string typeName() const override { return "JobFastHireViewController"; }
    void viewDidLoad() override;

    // The page's address: the fast-hire web host and "/introduce".
    static std::string pageAddress();
    // The header fields the page is asked with.
    static std::map<std::string, std::string> pageHeaders(const std::string& address);

    bool shouldStartLoadWithRequest(ui::WebView&, const std::string&, ui::WebNavigationType) override { return true; }

    std::shared_ptr<IMWebView> webView;

private:
    static void registerUserAgent();
};
