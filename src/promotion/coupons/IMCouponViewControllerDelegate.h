#pragma once

#include <memory>
#include <vector>

class IMCouponDataModel;

class IMCouponViewControllerDelegate {
public:
    virtual ~IMCouponViewControllerDelegate() = default;
    // The ticked coupons on confirm, in no defined order.
    virtual void useCoupons(const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons) { (void)coupons; }
};
