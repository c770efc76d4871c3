#pragma once

#include "promotion/top/StickyPostContainer.h"
#include "widgets/segment/JobSegmentCustomView.h"

#include <map>
#include <string>
#include <vector>

class IMStickyPostBase;
class IMStickyPostWithFree;
class IMStickyPostWithNow;
class IMStickyPostWithPlan;
namespace ui {
class Label;
}

// Buying a top placement for a post without one: fetches the offers, then shows one buying view
// per kind offered (immediate, planned, free) under a segment control. With no kind offered it
// shows a line saying so.
class IMStickyPostWithCreateViewController : public StickyPostContainer, public segmentCtrSelect {
public:
    static constexpr double kHeaderHeight = 50, kSegmentWidth = 260, kSegmentHeight = 30;

    static std::shared_ptr<IMStickyPostWithCreateViewController> initWithStickyPostReqInfo(
        std::shared_ptr<IMStickyPostReqInfo> info);
    explicit IMStickyPostWithCreateViewController(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostWithCreateViewController"; }

    std::shared_ptr<IMSegmentController> segmentControl;
    std::vector<std::string> segmentTitleArray;
    std::map<std::string, std::shared_ptr<IMStickyPostBase>> segmentTitleDic;
    std::shared_ptr<IMStickyPostWithNow> immediatelyStickyPost;
    std::shared_ptr<IMStickyPostWithPlan> planStickyPost;
    std::shared_ptr<IMStickyPostWithFree> freeStickyPost;
    // The line shown when the offers hold no kind at all.
    std::shared_ptr<ui::Label> emptyLabel;

    void reqStickyPostSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) override;
    void reqStickyPostFail(const std::string& message) override;
    void segmentCtrSelectIndex(int index) override;

protected:
    void buildStickyPostView() override;
    void sendStickyPostRequest() override;

private:
    void place(const std::shared_ptr<IMStickyPostBase>& view, const char* titleKey);
    void showEmpty();
};
