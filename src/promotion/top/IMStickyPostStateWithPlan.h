#pragma once

#include "promotion/top/StickyPostStatePage.h"

#include <memory>

// The planned top placement in force (state 4): where the post is placed, the plan's first and
// last day and its daily times, the row that opens the edit-plan screen, and the cancel button.
class IMStickyPostStateWithPlan : public StickyPostStatePage {
public:
    static std::shared_ptr<IMStickyPostStateWithPlan> initWithStickyPostReqInfo(std::shared_ptr<IMStickyPostReqInfo> info);
    explicit IMStickyPostStateWithPlan(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostStateWithPlan"; }

    std::shared_ptr<ui::Label> startTimeDescLabel, startTimeValueLabel;
    std::shared_ptr<ui::Label> endTimeDescLabel, endTimeValueLabel;
    std::shared_ptr<IMDataItemLabelView> editPlanStickyPost;

    void setStickyPostStateDM(std::shared_ptr<IMStickyPostStateDataModel> state) override;
    // Pushes the edit-plan screen over the host.
    void goToEditPlanViewController();

protected:
    void initData() override;
    std::string cancelQuestion() const override;
    void openChangeScreen() override;
};
