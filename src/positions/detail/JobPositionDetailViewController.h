#pragma once

#include "positions/detail/JobPositionDetailDelegate.h"
#include "posting/promotion/IMBusinessAccessHander.h"
#include "positions/requests/JobPositionMgrProxy.h"
#include "ui/WebView.h"
#include "widgets/IMBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class IMWebView;
class JobNoDataView;
namespace ui {
class Button;
}

// One of the employer's positions as the service's page, with a two-button bar at the bottom:
// promotion and share for an ordinary position, its candidates and its booked candidates for a
// fast-hire one. The record is the list's own object: a premium change made here shows in the
// list at once, and the delegate redraws it. Only http and https pages load.
class JobPositionDetailViewController : public IMBaseViewController,
                                        public ui::WebViewDelegate,
                                        public JobPositionMgrProxyDelegate,
                                        public IMBusinessAccessHanderDelegate {
public:
    static constexpr const char* kNoPositionText = "职位信息不存在";
    static constexpr const char* kShareFailedText = "分享失败";
    static constexpr const char* kRequestFailedText = "请求异常";
    static constexpr int kLeftTag = 1000;
    static constexpr int kRightTag = 1001;
    static constexpr double kBarHeight = 49;

    static std::shared_ptr<JobPositionDetailViewController> create();
    JobPositionDetailViewController() = default;
    ~JobPositionDetailViewController() override;
    std::string typeName() const override { return "JobPositionDetailViewController"; }

    std::optional<std::string> positionDetailUrl;
    std::shared_ptr<IMBaseObjectModel> itemData;  // a JobPositionDataModel or a JobFastPositionDataModel
    std::weak_ptr<JobPositionDetailDelegate> delegate;
    std::shared_ptr<IMWebView> positionDetailWebView;
    std::shared_ptr<ui::View> footView;
    std::shared_ptr<IMBusinessAccessHander> businessHander;
    std::shared_ptr<JobPositionMgrProxy> jobPositionMgrProxy;
    std::shared_ptr<ui::Button> leftButton, rightButton;
    std::shared_ptr<JobNoDataView> jobNoDataView;

    void setPositionDetailUrl(std::optional<std::string> url) { positionDetailUrl = std::move(url); }
    void setItemData(std::shared_ptr<IMBaseObjectModel> item) { itemData = std::move(item); }
    void setDelegate(std::weak_ptr<JobPositionDetailDelegate> d) { delegate = std::move(d); }

    void viewDidLoad() override;
    // Loads the page (with a new "TesselT" number for an ordinary position).
    void webViewRequest();
    void requestRetryWithUserData(const fd::Value& userData) override;
    // The address an ordinary position's page is asked with: "?TesselT=" or "&TesselT=" and
    // the number.
    static std::string pageAddress(const std::string& url, long number);

    // ---- page view
    bool shouldStartLoadWithRequest(ui::WebView& web, const std::string& url, ui::WebNavigationType type) override;
    void webViewDidStartLoad(ui::WebView& web) override;
    void webViewDidFinishLoad(ui::WebView& web) override;
    void didFailLoadWithError(ui::WebView& web, int code, const std::string& message) override;

    // ---- bar and promotion
    void buttonClick(const ui::Button& button);
    void pBusinessClickHander(const std::shared_ptr<JobPositionDataModel>& position);
    void otherTitleSelectWithInfo(const std::string& title, const std::shared_ptr<IMBaseObjectModel>& info) override;
    // The share request's answer.
    void shareFinished(const fd::Value& reply, bool success);

    // ---- position requests
    void reqPositionSuccessWithDataType(const std::string& message, const std::string& tag) override;
    void reqPositionErrorWithDataType(const std::string& message, const std::string& tag) override;

private:
    template <class T>
    std::shared_ptr<T> selfAs();
    bool showsPage() const;
    void buildContent();
    void buildFootView();
    void openCandidates(bool booked);
};
