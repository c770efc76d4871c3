/*
 * Asks the web API for yesterday's view and application counts and hands them to a weakly held
 * delegate. A failed request is reported as a failure; a reply whose code is not 0, or that has no
 * result object, calls neither delegate method.
 */
#include "positions/optimize/JobYesterdaydataProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"

std::shared_ptr<JobYesterdaydataProxy> JobYesterdaydataProxy::init() {
    std::shared_ptr<JobYesterdaydataProxy> proxy(new JobYesterdaydataProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobYesterdaydataProxy::getYesterdaydata() {
    yesterdaydataUrl = ServiceHosts::shared().webApiHost() + kPath;
    request->jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(fd::Value(), "GET", yesterdaydataUrl,
                                                                                  false, {}, {});
}

void JobYesterdaydataProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest&, const fd::Value& data,
                                                                          int64_t code,
                                                                          const std::optional<std::string>&) {
    // Locked once at the start, so the delegate stays alive through the callback; if it has gone,
    // the reply is ignored whatever it says.
    auto d = yesterdaydataDelegate.lock();
    if (!d) return;
    if (code != JobRequestBaseProxy::kSuccess) {
        d->yesterdaydataRequestOnFailure("网络异常");
        return;
    }
    if (!data.is_object() || !data.contains("resultcode") || data.at("resultcode").is_null() ||
        ValueReading::longLongValue(data.at("resultcode")) != 0)
        return;
    if (!data.contains("result") || !data.at("result").is_object()) return;
    const fd::Value& result = data.at("result");
    // A missing count is passed as a default-made Value, so the listener still gets the call and
    // must cope with one count lacking.
    d->yesterdaydataRequestOnSuccessAndDelivernums(result.contains("browsnums") ? result.at("browsnums") : fd::Value(),
                                                   result.contains("delivernums") ? result.at("delivernums")
                                                                                  : fd::Value());
}
