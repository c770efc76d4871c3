#pragma once

#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/share/IMShareKitView.h"

#include <memory>
#include <string>

class IMWebView;
class JobDBAssistantModel;

// The company's micro-recruiting page: the share-information service's page of the user, opened
// with the login ticket, whose links share the page or dial a number. Commands ("tessel:share",
// "tel:", the "tesselshare" words) are taken only from documents of the share-information
// service and are never loaded; the ticket goes only to that service.
class JobSmallJobWebViewController : public IMBaseViewController,
                                     public ui::WebViewDelegate,
                                     public IMShareKitViewDelegate {
public:
    static constexpr const char* kPagePath = "/waitload/%s/1002?version=v1&from=tesseljob_ios";
    static constexpr const char* kLogoPath = "/ds/qiye/m/wzp_logo.png";
    static constexpr const char* kFailureText = "页面加载失败，请稍后重试...";
    static constexpr const char* kFailureButton = "知道了";
    static constexpr const char* kDefaultContent = "我司正在招聘人才，待遇福利优厚，欢迎各路人才，快来看看吧。";

    ~JobSmallJobWebViewController() override;
    std::string typeName() const override { return "JobSmallJobWebViewController"; }
    void setDbModel(std::shared_ptr<JobDBAssistantModel> model) { dbModel = std::move(model); }
    void viewDidLoad() override;

    // The page's address for the logged-in user.
    static std::string pageAddress();

    bool shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    void imShareKitViewWillShare(IMShareKitView&, int) override {}

    // The company's own share content, then the panel.
    void defaultShareData();
    void showShareView();

    std::shared_ptr<JobDBAssistantModel> dbModel;
    std::shared_ptr<IMWebView> webView;
    std::string companyName, shareImageUrl, shareTitle, shareContent, shareUrl, shareType;

private:
    std::shared_ptr<JobSmallJobWebViewController> self();
    void registerUserAgent();
    // Runs a command word with its second piece; false when the address is to load instead.
    bool runShareCommand(const std::string& command, const std::string& argument, bool trusted);
    void updateShareContent(const std::string& items);
};
