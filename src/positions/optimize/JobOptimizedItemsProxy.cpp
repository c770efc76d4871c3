/*
 * Runs the optimisation check as a chain of GET requests, one for each kind in requestQueue. A
 * reply is stored in responseItems under the type that travelled with its request, and that same
 * type decides the next request. When the queue is used up the delegate gets the whole map; a
 * failed request ends the chain and reports the failure instead.
 */
#include "positions/optimize/JobOptimizedItemsProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "foundation/Log.h"
#include "storage/memory/IMMemMgr.h"

#include <algorithm>

namespace {
// A field of a reply element as its text; "(null)" when it is missing.
std::string optimizeFieldText(const fd::Value& element, const char* key) {
    if (!element.is_object() || !element.contains(key)) return "(null)";
    return ValueReading::description(element.at(key));
}

bool optimizeResultOk(const fd::Value& data) {
    return data.is_object() && data.contains("resultcode") && !data.at("resultcode").is_null() &&
           ValueReading::longLongValue(data.at("resultcode")) == 0;
}
}  // namespace

std::shared_ptr<JobOptimizedItemsProxy> JobOptimizedItemsProxy::init() {
    // The private constructor rules out make_shared, and the proxy must already be owned by a
    // shared_ptr to be handed over as delegate.
    std::shared_ptr<JobOptimizedItemsProxy> proxy(new JobOptimizedItemsProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobOptimizedItemsProxy::getOptimizeditems() {
    // Without VIP data the account is treated as ordinary. The queue must be set before the first
    // request, since nextType reads it as each reply comes in.
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    if (vip && vip->isJobVip())
        requestQueue = {JobOptimizeGlobalDataModel::kVipRefreshType, JobOptimizeGlobalDataModel::kPromotionType,
                        JobOptimizeGlobalDataModel::kDealyPromotionType};
    else
        requestQueue = {JobOptimizeGlobalDataModel::kRefreshType};
    getOptimizedItems(requestQueue.front());
}

// With a VIP queue of "1", "2", "3", type "1" gives "2" and type "3" gives "-1". A type that is
// not in the queue also gives "-1", which ends the chain after its reply.
std::string JobOptimizedItemsProxy::nextType(const std::string& type) const {
    if (requestQueue.empty()) return "-1";
    if (type == "-1") return requestQueue.front();
    auto it = std::find(requestQueue.begin(), requestQueue.end(), type);
    if (it == requestQueue.end() || std::next(it) == requestQueue.end()) return "-1";
    return *std::next(it);
}

void JobOptimizedItemsProxy::getOptimizedItems(const std::string& type) {
    FD_LOG("开始获取优化项,type:%s", type.c_str());
    optimizeditemsUrl = ServiceHosts::shared().webApiHost() + kPath;
    fd::Value params = fd::Value::object();
    params["type"] = type;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", optimizeditemsUrl,
                                                                                  false, {}, type);
}

void JobOptimizedItemsProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                           const fd::Value& data, int64_t code,
                                                                           const std::optional<std::string>&) {
    if (code != JobRequestBaseProxy::kSuccess) {
        if (auto d = optimizeditemsDelegate.lock()) d->requestOnFailure("请求失败！");
        return;
    }
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    const auto* type = attachment ? std::any_cast<std::string>(&attachment->data) : nullptr;
    if (!type) return;
    // A refused kind, or one without a result array, leaves this list empty and the chain goes on,
    // so one refusal does not cost the other kinds their answer.
    JobOptimizePositionList list;
    if (optimizeResultOk(data) && data.contains("result") && data.at("result").is_array()) {
        for (const auto& element : data.at("result")) {
            auto position = std::make_shared<JobOptimizePositionDataModel>();
            position->pid = optimizeFieldText(element, "id");
            position->title = optimizeFieldText(element, "title");
            list.push_back(std::move(position));
        }
    }
    responseItems[*type] = std::move(list);
    const std::string next = nextType(*type);
    if (next == "-1") {
        if (auto d = optimizeditemsDelegate.lock()) d->requestOnSuccess(responseItems);
    } else {
        getOptimizedItems(next);
    }
}
