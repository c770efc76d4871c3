#pragma once

#include "promotion/top/IMStickyPostBaseViewController.h"
#include "promotion/top/IMStickyPostProxy.h"

#include <memory>

class IMStickyPostWithPlan;

// Changing the planned top placement in force: the plan view in change mode, without coupons,
// filled with the day plans of the hour list.
class IMStickyPostWtihEditPlanViewController : public IMStickyPostBaseViewController, public IMStickyPostProxyDelegate {
public:
    static std::shared_ptr<IMStickyPostWtihEditPlanViewController> initWithStickyPostReqInfo(
        std::shared_ptr<IMStickyPostReqInfo> info);
    using IMStickyPostBaseViewController::IMStickyPostBaseViewController;
    std::string typeName() const override { return "IMStickyPostWtihEditPlanViewController"; }

    std::shared_ptr<IMStickyPostProxy> stickyPostProxy;
    std::shared_ptr<IMStickyPostWithPlan> stickyPostView;

    void loadView() override;
    void viewDidLoad() override;
    void requestRetryWithUserData(const fd::Value& userData) override;
    void reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) override;
    void reqStickyPostEditInfoFail(const std::string& message) override;

private:
    void p_request();
};
