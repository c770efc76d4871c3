#pragma once

#include "foundation/ObserverToken.h"
#include "storage/models/IMOperatinDM.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/web/IMWebView2.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
class ImageView;
}  // namespace ui

// The operation's web page: an http or https link with the user's industry, the kind, the
// platform and a random number; the login ticket as a cookie only to the service's own hosts,
// "tjob:" links and the share link only from their pages; "refresh()" after every login on
// the messaging connection.
class IMOperationViewController : public IMBaseViewController,
                                  public IMWebView2Delegate,
                                  public IMShareKitViewDelegate {
public:
    static constexpr const char* kShareMark = "tessel.ios.operation.share";

    IMOperationViewController() = default;
    ~IMOperationViewController() override;
    std::string typeName() const override { return "IMOperationViewController"; }

    std::shared_ptr<IMOperatinDM> operationDM;
    bool isPushUrl = false;

    void loadView() override;
    void viewDidLoad() override;
    void loadWebView();
    bool shouldStartNavigation(ui::WebView&, const ui::WebNavigation& navigation) override;
    void reLoginSuccess();
    void viewControllerWillCloseFromJs() override {}
    void p_shareWithTitleWithContentWithJumpUrlWithImageUrl(const std::optional<std::string>& title,
                                                           const std::optional<std::string>& content,
                                                           const std::optional<std::string>& jumpUrl,
                                                           const std::optional<std::string>& imageUrl);
    void p_shareWithTitleWithContentWithJumpUrlWithImage(const std::optional<std::string>& title,
                                                        const std::optional<std::string>& content,
                                                        const std::optional<std::string>& jumpUrl,
                                                        std::shared_ptr<ui::Image> image);

    // The page address loadWebView built ("" before), and the ticket the shared cookie store sends
    // with it (none when the ticket is empty or the page is not on a service host).
    const std::string& pageURL() const { return pageURL_; }
    const std::optional<std::string>& requestCookie() const { return cookie_; }
    IMWebView2* activityWebView() const { return web_.get(); }
    // Whether an address is on one of the service's own hosts (the web bridge's origins).
    static bool isServiceHost(const std::string& url);
    // The page's share link read into the share panel's information ("title", "content", "url",
    // "imgUrl", up to the first one the link lacks).
    static fd::Value shareInfoFromLink(const std::string& url);

private:
    std::shared_ptr<IMWebView2> web_;
    std::shared_ptr<ui::ImageView> shareImageView_;
    fd::ObserverToken loginObserver_;
    std::string pageURL_;
    std::optional<std::string> cookie_;
};
