#pragma once

#include "resumes/purchase/JobBuyModel.h"

#include "foundation/Value.h"
#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/neighbours/IMReCharge.h"

#include <map>
#include <memory>
#include <string>

class IMWebView;
class JobBusinessProxy;

// The resume package purchase page: the resume site's page, opened with the login ticket, whose
// "Qvtessel:<command>" links close it, report a failed check, pay for a package through the
// payment module or show the purchase result. Only http and https addresses load; the ticket
// goes only to the configured resume site (scheme, host and port), and commands are taken only
// from the resume site's own documents (links of other documents never load either).
class JobBuyWebViewController : public IMBaseViewController,
                                public ui::WebViewDelegate,
                                public IMReChargeDelegate {
public:
    static constexpr const char* kPackagePath = "tessel/showresumepackage";
    static constexpr const char* kCommandWord = "Qvtessel";
    static constexpr const char* kFailureText = "页面加载失败，请稍后重试...";
    static constexpr const char* kFailureButton = "知道了";
    static constexpr const char* kCheckFailedText = "数据验证失败，请稍后重试";
    static constexpr const char* kBoughtText = "购买简历套餐成功";
    static constexpr const char* kNotBoughtText = "购买简历套餐失败";

    // No screen for an address that is no usable text.
    static std::shared_ptr<JobBuyWebViewController> initWithUrl(const fd::Value& url);
    ~JobBuyWebViewController() override;
    std::string typeName() const override { return "JobBuyWebViewController"; }
    void viewDidLoad() override;

    // The address the page opens: `buyUrl` and "?newapp=1" (the resume site's package page
    // without one).
    std::string pageAddress() const;

    bool shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    void reChargeSuccessCallBack() override;
    void reChargeFailCallBack() override;

    std::string buyUrl;
    std::shared_ptr<IMWebView> webView;
    std::shared_ptr<IMReCharge> recharge;
    std::shared_ptr<JobBuyModel> buyData;
    std::shared_ptr<JobBusinessProxy> proxy;  // kept for the caller, not used

private:
    std::shared_ptr<JobBuyWebViewController> self();
    void registerUserAgent();
    void loadPage();
    void runCommand(const std::string& command, const std::optional<std::string>& parameters);
    void buyCompleted(const std::string& parameters);
    void buy(const std::string& parameters);
    void alertAndClose(const std::string& text, bool success);
    void close();
    void failed();
    // "isfist" of the purchase data's first-buy mark; no fields without purchase data.
    fd::Value firstBuyFields() const;
};
