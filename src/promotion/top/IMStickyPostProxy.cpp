/*
 * Sends the top-placement requests and turns each reply into a delegate call. Each public method
 * builds its parameters and passes them to stickyPostSend with a lambda for success and a delegate
 * method for failure. A nonzero respCode counts as a failure even though the HTTP request went
 * through. On success the lambda reads what it needs from respData, or ignores the reply and
 * reports a localized text. The delegate is copied as a weak pointer when the request is sent, so
 * replacing it later does not redirect replies still on their way.
 */
#include "promotion/top/IMStickyPostProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "promotion/top/IMStickyPostDataModel.h"
#include "promotion/top/IMStickyPostReqDataModel.h"
#include "promotion/top/IMStickyPostReqInfo.h"
#include "promotion/top/IMStickyPostStateDataModel.h"
#include "storage/memory/IMMemMgr.h"

#include <cmath>

namespace {

using Delegate = IMStickyPostProxyDelegate;
using Weak = std::weak_ptr<Delegate>;
// Turns a successful reply's whole JSON into the delegate's success call.
using OnReply = std::function<void(Delegate&, const fd::Value& json)>;
using OnFail = void (Delegate::*)(const std::string&);

std::string stickyPostSystemError() { return fd::Bundle::main().localizedString("system error"); }

// A missing respCode reads as 0.
int stickyPostRespCode(const fd::Value& json) {
    if (!json.is_object()) return 0;
    auto it = json.find("respCode");
    return it == json.end() ? 0 : ValueReading::intValue(*it);
}

// Called only after a nonzero respCode, which implies that json is an object. A missing or null
// errMsg gives an empty text, and a value that is not a string is passed on as its description.
std::string stickyPostErrMsg(const fd::Value& json) {
    auto it = json.find("errMsg");
    if (it == json.end() || it->is_null()) return "";
    return it->is_string() ? it->get<std::string>() : ValueReading::description(*it);
}

const fd::Value& stickyPostRespData(const fd::Value& json) {
    // The result is a reference, so the fallback has to be static. Otherwise it points into json,
    // which must outlive its use.
    static const fd::Value none;
    if (!json.is_object()) return none;
    auto it = json.find("respData");
    return it == json.end() ? none : *it;
}

// The callbacks capture the weak delegate and the two handlers but not the proxy, so they do not
// depend on the proxy still existing when the reply comes.
void stickyPostSend(const std::string& method, const std::string& path, const fd::Value& parameters,
                    const Weak& weak, OnReply onReply, OnFail onFail) {
    const std::string url = ServiceHosts::shared().webApiHost() + path;
    // Null parameters, as reqUserBalance passes, select the constructor without a parameter
    // argument.
    auto client = parameters.is_null() ? IMHTTPClient::initWithURL(url) : IMHTTPClient::initWithURLParameters(url, parameters);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [weak, onReply, onFail](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // The locked pointer keeps the delegate alive until its callback returns. If it is
            // already gone, the reply is dropped.
            auto delegate = weak.lock();
            if (!delegate) return;
            const fd::Value json = reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value();
            if (stickyPostRespCode(json) != 0) return ((*delegate).*onFail)(stickyPostErrMsg(json));
            onReply(*delegate, json);
        },
        [weak, onFail](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            // This path does not go through stickyPostErrMsg, so the user gets the general
            // localized text.
            if (auto delegate = weak.lock()) ((*delegate).*onFail)(stickyPostSystemError());
        });
}

std::string stickyPostNumber(int64_t n) { return std::to_string(n); }

}  // namespace

// For example, 12.3456 seconds is 12345.6 milliseconds and gives "12345". The cast to an integer
// also keeps std::to_string from adding the decimals it prints for a double.
std::string IMStickyPostProxy::millisecondsText(double seconds) {
    return std::to_string(static_cast<int64_t>(std::trunc(seconds * 1000.0)));
}

void IMStickyPostProxy::reqStickyPostWithStickyPostReqInfo(const IMStickyPostReqInfo& info) {
    fd::Value p = {{"infoid", info.postId}, {"stateId", stickyPostNumber(info.stickyPostState)}};
    stickyPostSend("GET", kInfoPath, p, delegate,
                   [](Delegate& d, const fd::Value& json) {
                       d.reqStickyPostSuccess(IMBaseObjectModel::initWithDictionary<IMStickyPostDataModel>(stickyPostRespData(json)));
                   },
                   &Delegate::reqStickyPostFail);
}

void IMStickyPostProxy::reqStickyPostStateInfoWithStickyPostReqInfo(const IMStickyPostReqInfo& info) {
    // Same path and parameters as reqStickyPostWithStickyPostReqInfo. Only the model built from
    // respData and the delegate methods differ, so the caller's choice of method decides how the
    // reply is read.
    fd::Value p = {{"infoid", info.postId}, {"stateId", stickyPostNumber(info.stickyPostState)}};
    stickyPostSend("GET", kInfoPath, p, delegate,
                   [](Delegate& d, const fd::Value& json) {
                       d.reqStickyPostStateInfoSuccess(
                           IMBaseObjectModel::initWithDictionary<IMStickyPostStateDataModel>(stickyPostRespData(json)));
                   },
                   &Delegate::reqStickyPostStateInfoFail);
}

void IMStickyPostProxy::reqStickyPostEditInfoWithStickyPostReqInfo(const IMStickyPostReqInfo& info) {
    // This path takes the id and state under other keys than kInfoPath does: "infoId" and
    // "topType" here, "infoid" and "stateId" there. The spellings are not interchangeable.
    fd::Value p = {{"infoId", info.postId}, {"topType", stickyPostNumber(info.stickyPostState)}};
    stickyPostSend("GET", kHourListPath, p, delegate,
                   [](Delegate& d, const fd::Value& json) {
                       d.reqStickyPostEditInfoSuccess(
                           IMBaseObjectModel::initWithDictionary<IMStickyPostDataModel>(stickyPostRespData(json)));
                   },
                   &Delegate::reqStickyPostEditInfoFail);
}

void IMStickyPostProxy::reqStickyPostMoneyWithPlan(int64_t planKey, double startDate, double endDate,
                                                   const std::string& postId) {
    fd::Value p = {{"infoid", postId},
                   {"st", millisecondsText(startDate)},
                   {"et", millisecondsText(endDate)},
                   {"t", stickyPostNumber(planKey)}};
    stickyPostSend("GET", kCostPath, p, delegate,
                   [](Delegate& d, const fd::Value& json) {
                       const fd::Value& data = stickyPostRespData(json);
                       // Stays 0 unless respData is an object that holds "cost". The delegate is
                       // called in both cases.
                       float cost = 0;
                       if (data.is_object() && data.contains("cost")) cost = ValueReading::floatValue(data.at("cost"));
                       d.reqStickyPostMoneyWithPlanSuccess(cost);
                   },
                   &Delegate::reqStickyPostMoneyWithPlanFail);
}

void IMStickyPostProxy::reqUserBalance() {
    // The query is part of the path because no parameters are passed. respData is itself the
    // balance, not an object around it, so it goes to the delegate unparsed.
    stickyPostSend("GET", std::string(kBalancePath) + "?type=1,2", nullptr, delegate,
                   [](Delegate& d, const fd::Value& json) { d.reqUserBalanceSuccess(stickyPostRespData(json)); },
                   &Delegate::reqUserBalanceFail);
}

// The first five keys are sent with every commit. The others are added only when the request has a
// usable value, so an unset option is a missing key and not an empty one. The user id is read from
// IMMemMgr at this moment and is not part of the request model.
void IMStickyPostProxy::submitStickyPost(const IMStickyPostReqDataModel& r) {
    fd::Value p = {{"infoId", r.postId},
                   {"stateId", stickyPostNumber(r.state)},
                   {"topType", stickyPostNumber(r.type)},
                   {"opType", stickyPostNumber(r.optionType)},
                   {"userId", stickyPostNumber(IMMemMgr::sharedInstance().uid_64())}};
    if (r.startTime) p["startTime"] = millisecondsText(*r.startTime);
    if (r.endTime) p["endTime"] = millisecondsText(*r.endTime);
    // The raw value is read as a number only for this check, and its own description is what is
    // sent. An hour of 12 goes out, while 0 is left out.
    if (r.setHour && ValueReading::longLongValue(*r.setHour) >= 1) p["setHour"] = ValueReading::description(*r.setHour);
    if (r.planType) p["planType"] = stickyPostNumber(*r.planType);
    // Amounts are whole yuan, so 1 is the smallest coupon sent. Zero or less leaves the key out.
    if (r.couponAmount && *r.couponAmount >= 1) p["couponAmount"] = stickyPostNumber(*r.couponAmount);
    if (r.couponCodes && !r.couponCodes->empty()) p["couponPasswords"] = *r.couponCodes;
    stickyPostSend("POST", kCommitPath, p, delegate,
                   [](Delegate& d, const fd::Value&) {
                       // The reply's content is not used. Reaching this point means respCode did
                       // not report an error, and the text shown is the app's own.
                       d.submitStickyPostSuccess(fd::Bundle::main().localizedString("business_stickypost_create_success"));
                   },
                   &Delegate::submitStickyPostFail);
}

void IMStickyPostProxy::cancelStickyPostWithStickyPostReqInfo(const IMStickyPostReqInfo& info) {
    fd::Value p = {{"infoId", info.postId}, {"topType", stickyPostNumber(info.stickyPostState)}};
    stickyPostSend("POST", kCancelPath, p, delegate,
                   [](Delegate& d, const fd::Value&) {
                       d.cancelStickyPostSuccess(fd::Bundle::main().localizedString("business_stickypost_state_cancelsuccess"));
                   },
                   &Delegate::cancelStickyPostFail);
}
