/*
 * Fetches the paid-service state of a post and the lists of promoted posts, and reports the
 * results to a delegate. Both requests run through get, whose answers go to static readers that
 * check the error code and unpack "respData". List elements become records made by the caller's
 * factory, and disposeBusinessStateWithReqBusinessType then derives each record's service flags
 * from its state text. Transport failures report a general message, while refused replies report
 * the server's own.
 */
#include "posting/promotion/IMBusinessAccessProxy.h"

#include "base/IMBaseObjectModel.h"
#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/Value.h"
#include "posting/promotion/IMBusinessAccessHander.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMBusinessAccessDataModel.h"

namespace {

bool hasNoErrorCode(const fd::Value& reply) {
    // A reply that is no object or has no "respCode" counts as free of errors; the readers then
    // treat it as a reply without data.
    if (!reply.is_object() || !reply.contains("respCode")) return true;
    return ValueReading::longLongValue(reply.at("respCode")) == 0;
}

std::string errMsg(const fd::Value& reply) {
    // A missing or non-text message gives "", so the delegate may be told of a failure with an
    // empty text.
    if (reply.is_object() && reply.contains("errMsg") && reply.at("errMsg").is_string())
        return reply.at("errMsg").get<std::string>();
    return "";
}

std::string systemError() { return fd::Bundle::main().localizedString("system error"); }

void get(const std::string& url, const fd::Value& parameters, std::function<void(const fd::Value&)> success,
         std::function<void()> failure) {
    auto client = IMHTTPClient::initWithURLParametersDataType(url, parameters, KdHTTPClient::kJSON);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [success](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply of another kind than JSON is passed on as null and still takes the success
            // path.
            success(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [failure](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { failure(); });
}

}  // namespace

// These numbers differ from the page kinds in IMBusinessAccessHander: here 2 is top and 3
// intelligent, while there 2 is intelligent and 3 top. Don't pass one for the other.
const char* IMBusinessAccessProxy::listPath(int businessType) {
    switch (businessType) {
    case 0: return "/business/getlist";
    case 1: return "/business/cpc/getlist";
    case 2: return "/business/top/getlist";
    case 3: return "/business/advt/getlist";
    default: return nullptr;
    }
}

void IMBusinessAccessProxy::reqBusinessState(const std::string& infoId) {
    auto& mem = IMMemMgr::sharedInstance();
    fd::Value parameters = fd::Value::object();
    parameters["infoid"] = infoId;
    parameters["isvip"] = mem.isVip() ? 1 : 0;
    parameters["industryid"] = mem.userSelectedIndustryId;
    // The callbacks hold a weak copy of the delegate instead of the proxy. A pending answer thus
    // doesn't need the proxy, and a delegate set later doesn't receive it.
    auto target = delegate;
    get(
        ServiceHosts::shared().webApiHost() + kStatePath, parameters,
        [target](const fd::Value& reply) { businessStateSuccessHanderwithJson(target, reply); },
        [target] {
            if (auto d = target.lock()) d->reqBusinessStateFail(systemError());
        });
}

void IMBusinessAccessProxy::reqBusinessPostListWithBusinessTypeWithPageSizeWithPageNumWithResultClass(
    const std::string& cid, int businessType, int pageSize, int pageNum, ResultClass resultClass) {
    const char* path = listPath(businessType);
    // For an unknown type no request is sent and the delegate hears nothing, neither success nor
    // failure.
    if (!path) {
        FD_LOG("%s", "error business type!");
        return;
    }
    fd::Value parameters = fd::Value::object();
    parameters["cid"] = cid;
    parameters["pagesize"] = pageSize;
    parameters["pagenum"] = pageNum;
    auto target = delegate;
    get(
        ServiceHosts::shared().webApiHost() + path, parameters,
        [target, resultClass, businessType](const fd::Value& reply) {
            businessListSuccessHanderwithJsonWithClassWithBusinessReqType(target, reply, resultClass, businessType);
        },
        [target] {
            if (auto d = target.lock()) d->reqBusinessListFail(systemError());
        });
}

void IMBusinessAccessProxy::businessStateSuccessHanderwithJson(const std::weak_ptr<IMBusinessAccessProxyDelegate>& delegate,
                                                               const fd::Value& reply) {
    auto d = delegate.lock();
    if (!d) return;
    if (!hasNoErrorCode(reply)) {
        d->reqBusinessStateFail(errMsg(reply));
        return;
    }
    // Stays null when the reply has no "bizstate"; the delegate still gets a success, with a state
    // built from null.
    fd::Value bizstate;
    if (reply.is_object() && reply.contains("respData") && reply.at("respData").is_object() &&
        reply.at("respData").contains("bizstate"))
        bizstate = reply.at("respData").at("bizstate");
    d->reqBusinessStateSuccess(IMBusinessAccessDataModel::initWithDictionary(bizstate));
}

void IMBusinessAccessProxy::businessListSuccessHanderwithJsonWithClassWithBusinessReqType(
    const std::weak_ptr<IMBusinessAccessProxyDelegate>& delegate, const fd::Value& reply, const ResultClass& resultClass,
    int businessType) {
    auto d = delegate.lock();
    if (!d) return;
    if (!hasNoErrorCode(reply)) {
        d->reqBusinessListFail(errMsg(reply));
        return;
    }
    // Missing data reports a null list, which the delegate can tell from the empty list that an
    // empty array gives.
    if (!reply.is_object() || !reply.contains("respData") || reply.at("respData").is_null()) {
        d->reqBusinessListSuccess(nullptr);
        return;
    }
    auto records = std::make_shared<std::vector<std::shared_ptr<IMBaseObjectModel>>>();
    const fd::Value& data = reply.at("respData");
    // Data that is present but not an array also ends as an empty list.
    if (data.is_array()) {
        for (const auto& element : data) {
            auto record = resultClass ? resultClass() : nullptr;
            // An element is skipped when there is no factory or the factory returns null, so the
            // list can be shorter than the reply.
            if (!record) continue;
            // The record must be filled first, because the next step reads its "state".
            record->objectFromDictionary(element);
            disposeBusinessStateWithReqBusinessType(record, businessType);
            records->push_back(record);
        }
    }
    d->reqBusinessListSuccess(records);
}

void IMBusinessAccessProxy::disposeBusinessStateWithReqBusinessType(const std::shared_ptr<IMBaseObjectModel>& record,
                                                                    int businessType) {
    if (!record) return;
    const fd::Value state = record->valueForKey("state");
    // kUndefinedKeyValue is what valueForKey answers for a key the record class doesn't have. Such
    // records, and those with a null state, are left untouched.
    if (state.is_null() || state == IMBaseObjectModel::kUndefinedKeyValue) return;
    // Only a missing key stops here; a "bizstate" that is present but still null goes on and gets
    // the derived state.
    if (record->valueForKey("bizstate") == IMBaseObjectModel::kUndefinedKeyValue) return;
    const std::string text = state.is_string() ? state.get<std::string>() : state.dump();
    auto derived = std::make_shared<IMBusinessAccessDataModel>();
    // Each service is looked for on its own, so the order in the text doesn't matter: "智顶" sets
    // isadvt and istop and leaves iscpc false.
    derived->isadvt = text.find("智") != std::string::npos;
    derived->istop = text.find("顶") != std::string::npos;
    derived->iscpc = text.find("精") != std::string::npos;
    derived->reqBusinesssType = businessType;
    // Replaces a state read from the element itself. A record class that setBizstateOf doesn't
    // know stays unchanged.
    IMBusinessAccessHander::setBizstateOf(record, derived);
}
