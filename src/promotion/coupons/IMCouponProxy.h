#pragma once

#include "foundation/Value.h"

#include <memory>
#include <string>
#include <vector>

class IMCouponDataModel;
class IMCouponReqDataModel;

class IMCouponProxyDelegate {
public:
    virtual ~IMCouponProxyDelegate() = default;
    virtual void reqCouponListSuccess(const std::vector<std::shared_ptr<IMCouponDataModel>>& coupons) { (void)coupons; }
    virtual void reqCouponListFail(const std::string& message) { (void)message; }
    virtual void reqAddCouponSuccess(const std::shared_ptr<IMCouponDataModel>& coupon) { (void)coupon; }
    virtual void reqAddCouponFail(const std::string& message) { (void)message; }
};

// Lists the coupons usable for a purchase and adds one by its code (both POST).
class IMCouponProxy {
public:
    static constexpr const char* kListPath = "/business/coupon/getlist";
    static constexpr const char* kAddPath = "/business/coupon/add";

    std::weak_ptr<IMCouponProxyDelegate> delegate;
    void setDelegate(std::weak_ptr<IMCouponProxyDelegate> d) { delegate = std::move(d); }

    void reqCouponList(const IMCouponReqDataModel& req);
    void reqAddCouponWithCouponCode(const IMCouponReqDataModel& req, const std::string& couponCode);

    // Requests sent whose replies have not landed.
    int runningCount() const { return *running_; }

    // The parameters of a list request: userId, infoId, cateId and localId when set,
    // adSource and couponType as integers.
    static fd::Value listParameters(const IMCouponReqDataModel& req);

private:
    std::shared_ptr<int> running_ = std::make_shared<int>(0);
};
