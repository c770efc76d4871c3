#pragma once

#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"
#include "widgets/neighbours/IMReCharge.h"

#include <memory>
#include <string>

class IMWebView;

class JobAccurateDelegate {
public:
    virtual ~JobAccurateDelegate() = default;
    virtual void upTableData() {}
};

// The precise-promotion page: a web page given by `infoUrl` (http or https), opened with the
// ticket when its host is in the ticket scope. Its "Qvtessel:" links buy promotion balance or
// report the settings complete (the opener refreshes, the page closes 0.1 s later); they count
// only when the main frame's document comes from `infoUrl`'s host or a ticket host, and never
// load otherwise.
class JobPositionAccurateViewController : public IMBaseViewController,
                                          public ui::WebViewDelegate,
                                          public IMReChargeDelegate {
public:
    static constexpr const char* kTitleKey = "job_position_accurate_title";
    static constexpr const char* kCommandScheme = "Qvtessel:";
    static constexpr const char* kProductName = "Qv推广余额充值";
    static constexpr const char* kFailureText = "加载失败";
    static constexpr int kRechargeType = 12;
    static constexpr double kCloseDelay = 0.1;

    ~JobPositionAccurateViewController() override;
    std::string typeName() const override { return "JobPositionAccurateViewController"; }

    void loadView() override;
    void viewDidLoad() override;

    bool shouldStartNavigation(ui::WebView& web, const ui::WebNavigation& navigation) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    void reChargeSuccessCallBack() override;
    void reChargeFailCallBack() override {}

    // The yuan of a buy link: after its last "?", the text before the first ";" read after its
    // last "="; 0 unless that part holds both "money" and ";".
    static float buyAmountOf(const std::string& url);

    std::string infoUrl;
    std::weak_ptr<JobAccurateDelegate> delegate;

    // Tests.
    IMWebView* webView() const { return webView_.get(); }
    IMReCharge* imReCharge() const { return imReCharge_.get(); }

private:
    void initData();
    bool infoUrlLoads() const;
    bool isCommandSource(const ui::WebNavigation& navigation) const;
    void recharge(const std::string& url);
    void refreshData();

    std::shared_ptr<IMWebView> webView_;
    std::shared_ptr<IMReCharge> imReCharge_;
};
