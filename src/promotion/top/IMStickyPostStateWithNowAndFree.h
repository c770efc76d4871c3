#pragma once

#include "promotion/top/StickyPostStatePage.h"

#include <memory>

// The immediate (state 0) or free (state 2) top placement in force: where the post is placed,
// the period, the row that opens the prolong screen (not for a free placement) and the cancel
// button.
class IMStickyPostStateWithNowAndFree : public StickyPostStatePage {
public:
    static std::shared_ptr<IMStickyPostStateWithNowAndFree> initWithStickyPostReqInfo(
        std::shared_ptr<IMStickyPostReqInfo> info);
    explicit IMStickyPostStateWithNowAndFree(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostStateWithNowAndFree"; }

    std::shared_ptr<IMDataItemLabelView> continueStickyPost;

    void setStickyPostStateDM(std::shared_ptr<IMStickyPostStateDataModel> state) override;
    // Pushes the prolong screen over the host.
    void gpToContinueStickyPost();

protected:
    void initData() override;
    std::string cancelQuestion() const override;
    void openChangeScreen() override;
};
