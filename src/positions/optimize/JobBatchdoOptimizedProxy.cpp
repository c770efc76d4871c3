/*
 * Sends one course row's positions to the server as a single batch POST and reports back on the
 * same row. The row travels with the request as user data, so the reply handler needs no stored
 * current row. A reply that arrives fills the row's result list when the server accepted it, then
 * the row goes to the delegate.
 */
#include "positions/optimize/JobBatchdoOptimizedProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"

std::shared_ptr<JobBatchdoOptimizedProxy> JobBatchdoOptimizedProxy::init() {
    std::shared_ptr<JobBatchdoOptimizedProxy> proxy(new JobBatchdoOptimizedProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

std::string JobBatchdoOptimizedProxy::idsOf(const JobOptimizeCourseViewCellData& row) {
    std::string ids;
    for (const auto& position : row.optimizeItems) {
        // The comma goes in only once ids holds text, so positions 7 and 9 give "7,9" with none at
        // either end.
        if (!ids.empty()) ids += ",";
        ids += position ? position->pid : std::string();
    }
    return ids;
}

void JobBatchdoOptimizedProxy::batchdooptimized(const std::shared_ptr<JobOptimizeCourseViewCellData>& row) {
    if (!row) return;
    batchdooptimizedUrl = ServiceHosts::shared().webApiHost() + kPath;
    fd::Value params = fd::Value::object();
    params["type"] = row->type;
    params["ids"] = idsOf(*row);
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "POST", batchdooptimizedUrl,
                                                                                  false, {}, row);
}

void JobBatchdoOptimizedProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request,
                                                                             const fd::Value& data, int64_t code,
                                                                             const std::optional<std::string>&) {
    if (code != JobRequestBaseProxy::kSuccess) {
        if (auto d = batchdooptimizedDelegate.lock()) d->requestOnFailure("网络异常");
        return;
    }
    // The pointer form of any_cast gives null on another type instead of throwing, so a reply that
    // carries no row is dropped below.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    const auto* row = attachment ? std::any_cast<std::shared_ptr<JobOptimizeCourseViewCellData>>(&attachment->data)
                                 : nullptr;
    if (!row || !*row) return;
    const bool ok = data.is_object() && data.contains("resultcode") && !data.at("resultcode").is_null() &&
                    ValueReading::longLongValue(data.at("resultcode")) == 0;
    if (ok) {
        // An accepted reply without a result array stores an empty list, which a reader can tell
        // from the unset value of a row never answered with code 0.
        std::vector<fd::Value> elements;
        if (data.contains("result") && data.at("result").is_array())
            for (const auto& element : data.at("result")) elements.push_back(element);
        (*row)->disposeOptimizeItems = std::move(elements);
    }
    if (auto d = batchdooptimizedDelegate.lock()) d->requestOnSuccess(*row);
}
