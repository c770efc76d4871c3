#pragma once

#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>

class IMWebView;
class JobDBAssistantModel;

// The web page of a service-team message. Only an http or https address loads, the first
// page and every link after it; a "tel:" link offers a call to its dialling characters; in-app
// "tjob:" links never load and jump only when the page asking is of the message page's
// origin or one of the service's own hosts and the route is known. A failed load shows an
// alert and closes the page.
class JobTeamWebViewController : public IMBaseViewController, public ui::WebViewDelegate {
public:
    static constexpr const char* kFailureTitle = "页面加载失败，请稍后重试...";
    static constexpr const char* kFailureButton = "知道了";

    ~JobTeamWebViewController() override;
    std::string typeName() const override { return "JobTeamWebViewController"; }
    void loadView() override;
    void viewDidLoad() override;

    void setDbModel(std::shared_ptr<JobDBAssistantModel> model) { dbModel = std::move(model); }
    void createWebView();
    void loadWebView();

    bool shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    std::shared_ptr<JobDBAssistantModel> dbModel;
    std::shared_ptr<IMWebView> webView;

private:
    bool trustedSource(const ui::WebNavigation& navigation) const;
};
