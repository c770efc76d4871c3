/*
 * Sends the coupon list and add requests and turns their replies into delegate calls. Both
 * requests share the parameters from listParameters, and the add request puts the code on top.
 * Each handler captures the weak delegate and the shared counter but not the proxy, so a reply can
 * still be handled after the proxy is gone.
 */
#include "promotion/coupons/IMCouponProxy.h"

#include "net/ServiceHosts.h"
#include "promotion/coupons/IMCouponDataModel.h"
#include "promotion/coupons/IMCouponReqDataModel.h"
#include "promotion/records/PromotionReply.h"
#include "storage/memory/IMMemMgr.h"

fd::Value IMCouponProxy::listParameters(const IMCouponReqDataModel& req) {
    fd::Value parameters = fd::Value::object();
    parameters["userId"] = std::to_string(IMMemMgr::sharedInstance().uid_64());
    // infoId goes out even when postId is unset, then as an empty text, while an unset cateId or
    // localId is left out altogether.
    parameters["infoId"] = req.postId.value_or("");
    if (req.cateId) parameters["cateId"] = *req.cateId;
    if (req.localId) parameters["localId"] = *req.localId;
    parameters["adSource"] = req.adSource;
    parameters["couponType"] = req.couponType;
    return parameters;
}

void IMCouponProxy::reqCouponList(const IMCouponReqDataModel& req) {
    // The delegate is fixed at sending time, so a later setDelegate affects only later requests.
    auto target = delegate;
    auto running = running_;
    ++*running;
    PromotionReply::send(
        "POST", ServiceHosts::shared().webApiHost() + kListPath, listParameters(req),
        [target, running](const fd::Value& reply) {
            // Counted down before the delegate is looked up, so the count stays right when the
            // delegate is gone, and a delegate reading runningCount no longer sees this request.
            --*running;
            auto d = target.lock();
            if (!d) return;
            if (!PromotionReply::succeeded(reply)) return d->reqCouponListFail(PromotionReply::errMsg(reply));
            std::vector<std::shared_ptr<IMCouponDataModel>> coupons;
            fd::Value data = PromotionReply::respData(reply);
            // A successful reply whose data is not a list is reported as success with no coupons.
            if (data.is_array())
                for (const auto& item : data) coupons.push_back(IMCouponDataModel::initWithDictionary(item));
            d->reqCouponListSuccess(coupons);
        },
        [target, running] {
            --*running;
            if (auto d = target.lock()) d->reqCouponListFail(PromotionReply::systemError());
        });
}

void IMCouponProxy::reqAddCouponWithCouponCode(const IMCouponReqDataModel& req, const std::string& couponCode) {
    fd::Value parameters = listParameters(req);
    parameters["couponCode"] = couponCode;
    auto target = delegate;
    auto running = running_;
    ++*running;
    PromotionReply::send(
        "POST", ServiceHosts::shared().webApiHost() + kAddPath, parameters,
        [target, running](const fd::Value& reply) {
            --*running;
            auto d = target.lock();
            if (!d) return;
            if (!PromotionReply::succeeded(reply)) return d->reqAddCouponFail(PromotionReply::errMsg(reply));
            // The data of an add reply is read as one coupon record, not as a list.
            d->reqAddCouponSuccess(IMCouponDataModel::initWithDictionary(PromotionReply::respData(reply)));
        },
        [target, running] {
            --*running;
            if (auto d = target.lock()) d->reqAddCouponFail(PromotionReply::systemError());
        });
}
