#pragma once

#include "promotion/top/IMStickyPostBaseViewController.h"
#include "promotion/top/IMStickyPostProxy.h"

#include <memory>

class IMStickyPostWithNow;

// Prolonging the immediate top placement in force: the immediate view in change mode, filled
// with the offers of the hour list.
class IMStickyPostWithProlongViewController : public IMStickyPostBaseViewController, public IMStickyPostProxyDelegate {
public:
    static std::shared_ptr<IMStickyPostWithProlongViewController> initWithStickyPostReqInfo(
        std::shared_ptr<IMStickyPostReqInfo> info);
    using IMStickyPostBaseViewController::IMStickyPostBaseViewController;
    std::string typeName() const override { return "IMStickyPostWithProlongViewController"; }

    std::shared_ptr<IMStickyPostProxy> stickyPostProxy;
    std::shared_ptr<IMStickyPostWithNow> stickyPostView;

    void loadView() override;
    void viewDidLoad() override;
    void requestRetryWithUserData(const fd::Value& userData) override;
    void reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) override;
    void reqStickyPostEditInfoFail(const std::string& message) override;

private:
    void p_request();
};
