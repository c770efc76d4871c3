#pragma once

#include "promotion/coupons/IMCouponProxy.h"
#include "ui/TableView.h"
#include "widgets/IMBaseViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class IMCouponAddView;
class IMCouponDataModel;
class IMCouponReqDataModel;
class IMCouponViewControllerDelegate;
namespace ui {
class Button;
class Label;
class View;
}  // namespace ui

// The coupons usable for one purchase: tick several, add one by its code, confirm to hand
// the ticked ones back to the delegate.
class IMCouponViewController : public IMBaseViewController,
                               public IMCouponProxyDelegate,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
public:
    static constexpr double kRowHeight = 80;
    static constexpr double kHeaderHeight = 90;

    static std::shared_ptr<IMCouponViewController> initWithCouponReq(std::shared_ptr<IMCouponReqDataModel> req);
    std::string typeName() const override { return "IMCouponViewController"; }

    std::shared_ptr<IMCouponReqDataModel> couponReq;
    std::string selectedCoupons;  // codes chosen before the screen opened, "," joined
    std::shared_ptr<IMCouponViewControllerDelegate> delegate;  // held while the screen is open
    std::shared_ptr<IMCouponProxy> couponProxy;
    std::vector<std::shared_ptr<IMCouponDataModel>> couponList;
    std::map<std::string, std::shared_ptr<IMCouponDataModel>> selectedCouponDic;

    std::shared_ptr<ui::View> couponHeader;
    std::shared_ptr<ui::Label> couponDescLabel;
    std::shared_ptr<IMCouponAddView> couponAddView;
    std::shared_ptr<ui::TableView> couponTableView;
    std::shared_ptr<ui::Button> couponSubmitButton;

    void viewDidLoad() override;
    // Leaving while a request runs takes its loading view down (its reply is dropped).
    void viewDidDisappear(bool animated) override;
    void requestRetryWithUserData(const fd::Value& userData) override;

    // Confirm: the selection to the delegate, then back.
    void submitCoupons();
    // Ticks or unticks the coupon of a row, as a tap on it does.
    void setRowTicked(int row, bool ticked);

    void reqCouponListSuccess(const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons) override;
    void reqCouponListFail(const std::string& message) override;
    void reqAddCouponSuccess(const std::shared_ptr<IMCouponDataModel>& coupon) override;
    void reqAddCouponFail(const std::string& message) override;

    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    void didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void didDeselectRowAtIndexPath(ui::TableView& table, ui::IndexPath path) override;
    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;

private:
    void requestList();
    void updateSubmitEnabled();
    void reloadTicks();
};
