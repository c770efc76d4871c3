#pragma once

#include "promotion/coupons/IMCouponViewControllerDelegate.h"
#include "ui/View.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMBaseViewController;
class IMCouponDataModel;
class IMCouponReqDataModel;
namespace ui {
class Button;
class ImageView;
}  // namespace ui

class IMCouponSelectViewDelegate {
public:
    virtual ~IMCouponSelectViewDelegate() = default;
    // After each choice: the coupons, their codes joined with "," and their total in
    // hundredths of a yuan. A text returned becomes the row's text.
    virtual std::optional<std::string> couponSelectedWithSelectedCodesWithTotleMoney(
        const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons, const std::string& codes, int64_t totleMoney) {
        (void)coupons, (void)codes, (void)totleMoney;
        return std::nullopt;
    }
};

// The coupon row of a purchase screen: shows the coupons applied and opens the coupon
// screen on a tap. Screen wide, 40 points high, at the origin the host gives it.
class IMCouponSelectView : public ui::View, public IMCouponViewControllerDelegate {
public:
    static constexpr double kHeight = 40;

    // Codes already chosen ("," joined or ""), the row text ("" for the default) and the purchase.
    static std::shared_ptr<IMCouponSelectView> initWithSelectCodeWithSelectDescWithReqCoupon(
        const std::string& selectCode, const std::string& selectDesc, std::shared_ptr<IMCouponReqDataModel> req);
    std::string typeName() const override { return "IMCouponSelectView"; }

    std::weak_ptr<IMBaseViewController> viewController;
    std::weak_ptr<IMCouponSelectViewDelegate> delegate;
    void setViewController(std::weak_ptr<IMBaseViewController> v) { viewController = std::move(v); }
    void setDelegate(std::weak_ptr<IMCouponSelectViewDelegate> d) { delegate = std::move(d); }

    std::shared_ptr<IMCouponReqDataModel> reqCouponDateModel;
    std::string selectCouponCodes;
    std::string selectCouponDesc;
    std::vector<std::shared_ptr<IMCouponDataModel>> selectCoupons;
    int64_t couponTotleMoney() const { return couponTotleMoney_; }

    std::shared_ptr<ui::Button> coupontDescUIButton;
    std::shared_ptr<ui::ImageView> quanImageView;
    std::shared_ptr<ui::ImageView> rightArrowImageView;

    // Shows the text (the no-coupon text when empty) and places the coupon icon behind it.
    void setSelectCouponDesc(const std::string& desc);
    // The tap on the row's text: pushes a new coupon screen on the host's navigation controller.
    void openCouponScreen();

    void useCoupons(const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons) override;

    IMCouponSelectView() = default;

private:
    int64_t couponTotleMoney_ = 0;
};
