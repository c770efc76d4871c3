#pragma once

#include "promotion/top/IMStickyPostBase.h"
#include "promotion/top/IMStickyPostProxy.h"
#include "promotion/top/IMStickyPostSubmitView.h"
#include "widgets/sheet/IMActionSheet.h"

#include <vector>

class IMDataItemLabelView;
class IMStickyPostFreeDataModel;
namespace ui {
class Label;
}

// The free segment of the create screen: the free offer on show (greeting, count, time and the
// row that opens the choice when there are several) and the submit bar, which commits it as a
// new free placement. No price, balance, coupons or recharge.
class IMStickyPostWithFree : public IMStickyPostBase,
                             public IMActionSheetDelegate,
                             public IMStickyPostProxyDelegate,
                             public IMStickyPostSubmitDelegate {
public:
    static constexpr double kSuccessDelay = 2.0;

    static std::shared_ptr<IMStickyPostWithFree> initWithStickyPostReqInfo(std::shared_ptr<IMStickyPostReqInfo> info);
    explicit IMStickyPostWithFree(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostWithFree"; }

    const std::vector<std::shared_ptr<IMStickyPostFreeDataModel>>& freeItems() const { return freeItems_; }
    // Shows the first offer when there is one.
    void setFreeItems(std::vector<std::shared_ptr<IMStickyPostFreeDataModel>> items);
    std::shared_ptr<IMStickyPostFreeDataModel> selectItem;

    std::shared_ptr<ui::Label> congratulateLabel;
    std::shared_ptr<ui::Label> freeTimesLabel;
    std::shared_ptr<ui::Label> timeDescLabel;
    std::shared_ptr<IMDataItemLabelView> freeDescView;
    std::shared_ptr<IMStickyPostSubmitView> freeSubmitView;
    std::shared_ptr<IMStickyPostProxy> stickyPostProxy;

    void setViewController(const std::shared_ptr<IMBaseViewController>& host) override;

    // "business_stickypost_create_free_projectdesc" with the offer's hours and count.
    static std::string p_stringWithItemShow(const IMStickyPostFreeDataModel& offer);
    void p_updateDisplay(const std::shared_ptr<IMStickyPostFreeDataModel>& offer);
    // The choice of offers; nothing with fewer than two.
    void p_showItems();

    void submitClickHander() override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    void submitStickyPostSuccess(const std::string& message) override;
    void submitStickyPostFail(const std::string& message) override;
    void p_submitStickyPostSuccess(const std::string& message);

private:
    void initData();
    std::vector<std::shared_ptr<IMStickyPostFreeDataModel>> freeItems_;
};
