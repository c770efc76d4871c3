#pragma once

#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/neighbours/IMReCharge.h"

#include <memory>
#include <optional>
#include <string>

class IMWebView;

// "我的资金": the pay centre's account page of the logged-in user. Its recharge links open the
// payment module through the recharge object; a successful recharge loads the page again.
class IMCapitalViewController : public IMBaseViewController,
                                public ui::WebViewDelegate,
                                public IMReChargeDelegate {
public:
    static constexpr const char* kTitle = "我的资金";
    static constexpr const char* kAccountPath = "/wapaccount?payfrom=6&platfrom=app";
    static constexpr const char* kRechargeMarker = "paycenter.capital";
    static constexpr const char* kProductName = "Tessel充值";
    static constexpr const char* kDescription = "我的资金Tessel充值";

    ~IMCapitalViewController() override;
    std::string typeName() const override { return "IMCapitalViewController"; }

    void loadView() override;
    void viewDidLoad() override;
    // Loads the account page, with the ticket as Cookie when the page is in the ticket scope.
    void loadCapitalView();
    void backAction() override;

    bool shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    void reChargeSuccessCallBack() override;

    // The recharge type a recharge link starts (10, 11, 12), none for any other link.
    static std::optional<int> rechargeTypeOf(const std::string& url);

    std::shared_ptr<IMWebView> capitalWebView;
    // The recharge object of the last recharge link.
    std::shared_ptr<IMReCharge> imReCharge;

private:
    bool isRechargeLink(const ui::WebNavigation& navigation) const;
};
