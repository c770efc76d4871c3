#pragma once

#include "promotion/top/StickyPostContainer.h"

#include <memory>

class IMStickyPostWithNow;

// Prolonging the immediate top placement in force: the immediate view in change mode, filled
// with the offers of the hour list.
class IMStickyPostWithProlongViewController : public StickyPostContainer {
public:
    static std::shared_ptr<IMStickyPostWithProlongViewController> initWithStickyPostReqInfo(
        std::shared_ptr<IMStickyPostReqInfo> info);
    using StickyPostContainer::StickyPostContainer;
    std::string typeName() const override { return "IMStickyPostWithProlongViewController"; }

    std::shared_ptr<IMStickyPostWithNow> stickyPostView;

    void reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) override;
    void reqStickyPostEditInfoFail(const std::string& message) override;

protected:
    void buildStickyPostView() override;
    void sendStickyPostRequest() override;
};
