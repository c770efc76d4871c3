#pragma once

#include "widgets/IMBaseViewController.h"
#include "widgets/web/IMWebView2.h"

#include <memory>
#include <string>
#include <vector>

class IMBaseObjectModel;

class IMBusinessAccessViewControllerDelegate {
public:
    virtual ~IMBusinessAccessViewControllerDelegate() = default;
    virtual void businessViewControllerWillClose() {}
};

// The paid-service web page of one post (page types 1 precise, 2 intelligent, 3 top) in the
// bridge web view; its delegate hears once when the page closes, by back or by the page.
class IMBusinessAccessViewController : public IMBaseViewController, public IMWebView2Delegate {
public:
    static constexpr const char* kPathFormat = "/cube/m/pm/%lld/2000/%s?timertemp=%f";

    IMBusinessAccessViewController(std::shared_ptr<IMBaseObjectModel> postInfo, int64_t businessType);
    ~IMBusinessAccessViewController() override;
    std::string typeName() const override { return "IMBusinessAccessViewController"; }
    void viewDidLoad() override;
    void backAction() override;
    void viewControllerWillCloseFromJs() override;

    std::shared_ptr<IMBaseObjectModel> postInfo;
    int64_t businessType;
    // Empty when the record is no position with an id.
    std::string businessUrl;
    std::string infoId;
    std::shared_ptr<IMWebView2> webView;
    std::weak_ptr<IMBusinessAccessViewControllerDelegate> delegate;

    // Every page type opened, in order (tests).
    static std::vector<int>& opened();

private:
    void p_dispostBusinessUrl();
    void reqBusinessUrl();
};
