#pragma once

#include "foundation/ValueFwd.h"

#include <memory>
#include <string>

class IMStickyPostDataModel;
class IMStickyPostReqDataModel;
class IMStickyPostReqInfo;
class IMStickyPostStateDataModel;

// Outcomes of the top-placement requests; every method optional. Results arrive on the main
// thread; a failure brings the server's errMsg or the "system error" text.
class IMStickyPostProxyDelegate {
public:
    virtual ~IMStickyPostProxyDelegate() = default;
    virtual void reqStickyPostSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) {}
    virtual void reqStickyPostFail(const std::string& message) {}
    // The quoted cost in yuan.
    virtual void reqStickyPostMoneyWithPlanSuccess(float cost) {}
    virtual void reqStickyPostMoneyWithPlanFail(const std::string& message) {}
    // The balance in yuan as the reply gives it (a number or decimal text).
    virtual void reqUserBalanceSuccess(const fd::Value& balance) {}
    virtual void reqUserBalanceFail(const std::string& message) {}
    virtual void submitStickyPostSuccess(const std::string& message) {}
    virtual void submitStickyPostFail(const std::string& message) {}
    virtual void cancelStickyPostSuccess(const std::string& message) {}
    virtual void cancelStickyPostFail(const std::string& message) {}
    virtual void reqStickyPostStateInfoSuccess(const std::shared_ptr<IMStickyPostStateDataModel>& state) {}
    virtual void reqStickyPostStateInfoFail(const std::string& message) {}
    virtual void reqStickyPostEditInfoSuccess(const std::shared_ptr<IMStickyPostDataModel>& offers) {}
    virtual void reqStickyPostEditInfoFail(const std::string& message) {}
};

// The web API's top-placement requests. Keeps nothing between calls: each reply becomes one
// call to the delegate (when it is still there), in whatever order replies arrive.
class IMStickyPostProxy {
public:
    static constexpr const char* kInfoPath = "/business/top/getinfo";
    static constexpr const char* kHourListPath = "/business/top/gethourlist";
    static constexpr const char* kCostPath = "/business/top/getcost";
    static constexpr const char* kBalancePath = "/comm/pmc/balance";
    static constexpr const char* kCommitPath = "/business/top/topcommit";
    static constexpr const char* kCancelPath = "/business/top/canceltop";

    std::weak_ptr<IMStickyPostProxyDelegate> delegate;

    void reqStickyPostWithStickyPostReqInfo(const IMStickyPostReqInfo& info);
    void reqStickyPostStateInfoWithStickyPostReqInfo(const IMStickyPostReqInfo& info);
    void reqStickyPostEditInfoWithStickyPostReqInfo(const IMStickyPostReqInfo& info);
    // Dates in seconds since 1970.
    void reqStickyPostMoneyWithPlan(int64_t planKey, double startDate, double endDate, const std::string& postId);
    void reqUserBalance();
    void submitStickyPost(const IMStickyPostReqDataModel& request);
    void cancelStickyPostWithStickyPostReqInfo(const IMStickyPostReqInfo& info);

    // A date as the requests send it: milliseconds since 1970, cut toward zero.
    static std::string millisecondsText(double seconds);
};
