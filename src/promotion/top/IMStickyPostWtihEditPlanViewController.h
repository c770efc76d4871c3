#pragma once

#include "promotion/top/StickyPostContainer.h"

#include <memory>

class IMStickyPostWithPlan;

// Changing the planned top placement in force: the plan view in change mode, without coupons,
// filled with the day plans of the hour list.
class IMStickyPostWtihEditPlanViewController : public StickyPostContainer {
public:
    static std::shared_ptr<IMStickyPostWtihEditPlanViewController> initWithStickyPostReqInfo(
        std::shared_ptr<IMStickyPostReqInfo> info);
    using StickyPostContainer::StickyPostContainer;
    std::string typeName() const override { return "IMStickyPostWtihEditPlanViewController"; }

    std::shared_ptr<IMStickyPostWithPlan> stickyPostView;

    void reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) override;
    void reqStickyPostEditInfoFail(const std::string& message) override;

protected:
    void buildStickyPostView() override;
    void sendStickyPostRequest() override;
};
