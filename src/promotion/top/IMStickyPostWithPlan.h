/*
 * Declares a view that implements the delegate interfaces of its helpers: the submit bar, the date
 * pickers, the request proxy, the recharge helper, the coupon row and action sheets. Choices and
 * answers therefore come in through the delegate methods, while the plan, the two dates, the cost
 * and the option type are state that those methods share. A controller creates the view with a
 * request record, sets the host and the mode, and hands over the plans once they have been
 * fetched.
 */
#pragma once

#include "promotion/coupons/IMCouponSelectView.h"
#include "promotion/top/IMStickyPostBase.h"
#include "promotion/top/IMStickyPostProxy.h"
#include "promotion/top/IMStickyPostSubmitView.h"
#include "widgets/neighbours/IMReCharge.h"
#include "widgets/picker/IMDateSelectView.h"
#include "widgets/sheet/IMActionSheet.h"

#include <optional>
#include <vector>

class IMDataItemLabelView;
class IMStickyPostPlanDataModel;
namespace ui {
class Label;
}

// Buying a planned top placement (option type 1) or changing the plan in force (2): a day plan,
// a first and a last day, the server's quote, coupons; the submit asks for the balance and
// either recharges the shortfall or commits.
class IMStickyPostWithPlan : public IMStickyPostBase,
                             public IMStickyPostSubmitDelegate,
                             public IMDateSelectViewDelegate,
                             public IMStickyPostProxyDelegate,
                             public IMReChargeDelegate,
                             public IMCouponSelectViewDelegate,
                             public IMActionSheetDelegate {
public:
    // Dates here are in seconds, so this is the unit for day arithmetic: a span of three days is 3
    // * 86400 = 259200.
    static constexpr double kDay = 86400;
    static std::shared_ptr<IMStickyPostWithPlan> initWithStickyPostReqInfo(std::shared_ptr<IMStickyPostReqInfo> info);
    explicit IMStickyPostWithPlan(std::shared_ptr<IMStickyPostReqInfo> info);
    std::string typeName() const override { return "IMStickyPostWithPlan"; }

    // Returns a reference to the member, so a caller that needs the list beyond the next
    // `setPlanItems` must copy it.
    const std::vector<std::shared_ptr<IMStickyPostPlanDataModel>>& planItems() const { return planItems_; }
    void setPlanItems(std::vector<std::shared_ptr<IMStickyPostPlanDataModel>> items);
    bool isShowCoupon() const { return isShowCoupon_; }
    void setIsShowCoupon(bool show);
    // A plain field, so assigning it refreshes nothing by itself; the edit screen sets it to
    // `kChange` while building, before any plans arrive.
    int64_t optionType = 1;
    std::shared_ptr<IMStickyPostPlanDataModel> planKey;
    // Seconds since 1970.
    std::optional<double> startDate() const { return startDate_; }
    // Both dates begin empty, so test them before use. The setters take a plain double, so a
    // caller can replace a date but not clear it.
    std::optional<double> endDate() const { return endDate_; }
    void setStartDate(double date);
    void setEndDate(double date);
    int32_t currentCost = 0;

    std::shared_ptr<IMStickyPostProxy> stickyPostProxy;
    std::shared_ptr<IMReCharge> imReCharge;
    std::shared_ptr<ui::Label> stickyPostLabel;
    std::shared_ptr<IMDataItemLabelView> dayPlanLabel, startTimeLabel, endTimeLabel;
    std::shared_ptr<IMCouponSelectView> couponSelectView;
    std::shared_ptr<IMStickyPostSubmitView> submitView;
    std::shared_ptr<IMDateSelectView> startDateSelectView, endDateSelectView;

    void setViewController(const std::shared_ptr<IMBaseViewController>& host) override;

    void p_dayPlanHander();
    void p_startTimeHander();
    void p_endTimeHander();
    void p_reqPlanStickyPostMoney();
    void updateCouponDisplay();
    // Refreshes the coupon text; returns none, so the row keeps it.
    std::optional<std::string> couponSelectedWithSelectedCodesWithTotleMoney(
        const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons, const std::string& codes,
        int64_t totleMoney) override;

    void submitClickHander() override;
    // Both pickers are of one type and report through this one method, so `view` is what tells the
    // first day from the last.
    void selectedDateWithView(double date, IMDateSelectView& view) override;
    void actionSheetClickedButtonAtIndex(IMActionSheet& sheet, int index) override;
    void reqStickyPostMoneyWithPlanSuccess(float cost) override;
    void reqStickyPostMoneyWithPlanFail(const std::string& message) override;
    void reqUserBalanceSuccess(const fd::Value& balance) override;
    void reqUserBalanceFail(const std::string& message) override;
    void submitStickyPostSuccess(const std::string& message) override;
    void submitStickyPostFail(const std::string& message) override;
    void reChargeSuccessCallBack() override;
    void p_submitStickyPostSuccess(const std::string& message);

private:
    void build();
    void p_updateDisplay();
    std::vector<std::shared_ptr<IMStickyPostPlanDataModel>> planItems_;
    bool isShowCoupon_ = true;
    std::optional<double> startDate_, endDate_;
};
