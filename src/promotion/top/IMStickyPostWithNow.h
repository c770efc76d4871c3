#pragma once

#include "promotion/coupons/IMCouponSelectView.h"
#include "promotion/top/IMStickyPostBase.h"
#include "promotion/top/IMStickyPostProxy.h"
#include "promotion/top/IMStickyPostSubmitView.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/sheet/IMActionSheet.h"

#include <vector>

class IMDataItemLabelView;
class IMStickyPostImmediatelyDataMoel;
namespace ui {
class Label;
}

// Buying an immediate top placement (option type 1) or prolonging the one in force (2): one of
// the listed offers (hours at a price), coupons; the submit asks for the balance and either
// recharges the shortfall or commits.
class IMStickyPostWithNow : public IMStickyPostBase,
                            public IMStickyPostSubmitDelegate,
                            public IMStickyPostProxyDelegate,
                            public IMReChargeDelegate,
                            public IMCouponSelectViewDelegate,
                            public IMActionSheetDelegate {
public:
    static std::shared_ptr<IMStickyPostWithNow> initWithStickyPostReqInfo(std::shared_ptr<IMStickyPostReqInfo> info);
    explicit IMStickyPostWithNow(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostWithNow"; }

    const std::vector<std::shared_ptr<IMStickyPostImmediatelyDataMoel>>& immediatalyItems() const { return items_; }
    // With three offers or more the second is chosen.
    void setImmediatalyItems(std::vector<std::shared_ptr<IMStickyPostImmediatelyDataMoel>> items);
    std::shared_ptr<IMStickyPostImmediatelyDataMoel> selectItem;
    int64_t optionType = 1;

    std::shared_ptr<IMStickyPostProxy> stickyPostProxy;
    std::shared_ptr<IMReCharge> imReCharge;
    std::shared_ptr<ui::Label> stickyPostLabel;
    std::shared_ptr<IMDataItemLabelView> stickyTimeLabel;
    std::shared_ptr<IMCouponSelectView> couponSelectView;
    std::shared_ptr<IMStickyPostSubmitView> submitView;

    void setViewController(const std::shared_ptr<IMBaseViewController>& host) override;

    // Days above 23 hours ("business_stickypost_create_immediately_showtimeday"), else hours.
    static std::string timeStringWithHour(int64_t hours);
    void showSelectItems();
    void updateDisplay(const IMStickyPostImmediatelyDataMoel& offer);
    void updateCouponDisplay();
    // Refreshes the coupon text; returns none, so the row keeps it.
    std::optional<std::string> couponSelectedWithSelectedCodesWithTotleMoney(
        const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons, const std::string& codes,
        int64_t totleMoney) override;

    void submitClickHander() override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    void reqUserBalanceSuccess(const fd::Value& balance) override;
    void reqUserBalanceFail(const std::string& message) override;
    void submitStickyPostSuccess(const std::string& message) override;
    void submitStickyPostFail(const std::string& message) override;
    void reChargeSuccessCallBack() override;
    void p_submitStickyPostSuccess(const std::string& message);

private:
    void build();
    int32_t priceCents() const;
    std::vector<std::shared_ptr<IMStickyPostImmediatelyDataMoel>> items_;
};
