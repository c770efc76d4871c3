#include "publishing/manager/JobPublishListProxy.h"

std::shared_ptr<JobPublishListProxy> JobPublishListProxy::create() {
    std::shared_ptr<JobPublishListProxy> proxy(new JobPublishListProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobPublishListProxy::reqPublishLimitedDataWithVipJobTypeIdCheckType(const fd::Value&, int64_t, int64_t) {}
void JobPublishListProxy::reqJobNormalPublishCategoryWithDataWithCityIdReqBlock(const std::string&, const std::string&,
                                                                                CategoryBlock) {}
void JobPublishListProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest&, const fd::Value&, int64_t,
                                                                        const std::optional<std::string>&) {}
void JobPublishListProxy::requestFail(const CategoryBlock&) {}
