#pragma once

#include "promotion/top/StickyPostContainer.h"

#include <memory>
#include <string>

class IMStickyPostStateWithNowAndFree;
class IMStickyPostStateWithPlan;

// The top placement in force on a post: fetches it and shows the page for its kind (immediate or
// free, planned). The page cancels through this screen's proxy, so the outcome lands here.
class IMStickyPostWithStateViewController : public StickyPostContainer {
public:
    static constexpr double kCancelDelay = 2.0;

    static std::shared_ptr<IMStickyPostWithStateViewController> initWithStickyPostReqInfo(
        std::shared_ptr<IMStickyPostReqInfo> info);
    explicit IMStickyPostWithStateViewController(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostWithStateViewController"; }

    std::shared_ptr<IMStickyPostStateWithNowAndFree> stateNowView;
    std::shared_ptr<IMStickyPostStateWithPlan> statePlanView;

    void reqStickyPostStateInfoSuccess(const std::shared_ptr<IMStickyPostStateDataModel>& state) override;
    void reqStickyPostStateInfoFail(const std::string& message) override;
    void cancelStickyPostSuccess(const std::string& message) override;
    void cancelStickyPostFail(const std::string& message) override;
    void p_cancelStickyPostSuccess(const std::string& message);

protected:
    void buildStickyPostView() override;
    void sendStickyPostRequest() override;
};
