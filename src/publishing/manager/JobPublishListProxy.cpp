/*
 * Sends the can-publish check and the category look-up as GET requests and sorts out their replies
 * in one callback. Each send stores its address in limitedUrl or categoryUrl, and the callback
 * compares the address attached to the reply with these to tell the two apart. The check answers
 * through the delegate, while the look-up answers through the block that travelled with the
 * request.
 */
#include "publishing/manager/JobPublishListProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "storage/memory/IMMemMgr.h"

namespace {

// True only for a key with a non-null value, so callers may use at() after it; data that is not an
// object counts as having no keys.
bool listHas(const fd::Value& data, const char* key) {
    return data.is_object() && data.contains(key) && !data.at(key).is_null();
}

std::string serverFailText() { return fd::Bundle::main().localizedString("server_fail"); }

}  // namespace

// The proxy must already be owned by a shared_ptr when it is set as the request's delegate. The
// constructor is private, hence new rather than make_shared.
std::shared_ptr<JobPublishListProxy> JobPublishListProxy::create() {
    std::shared_ptr<JobPublishListProxy> proxy(new JobPublishListProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobPublishListProxy::reqPublishLimitedDataWithVipJobTypeIdCheckType(const fd::Value& vip, int64_t jobTypeId,
                                                                          int64_t check) {
    limitedUrl = ServiceHosts::shared().recruitPublishHost() + kLimitedPath;
    fd::Value params{{"isvip", vip}, {"jobtypeid", jobTypeId}, {"check", check}, {"PostSourceID", kPostSourceID}};
    const auto& user = IMMemMgr::sharedInstance();
    // Without a stored user id the parameter is left out rather than sent empty.
    if (user.uid.get()) params["uid"] = user.uid_64();
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", limitedUrl, false,
                                                                                    std::any(), std::any());
}

void JobPublishListProxy::reqJobNormalPublishCategoryWithDataWithCityIdReqBlock(const std::string& cateId,
                                                                                const std::string& cityId,
                                                                                CategoryBlock block) {
    categoryUrl = ServiceHosts::shared().webApiHost() + kCategoryPath;
    fd::Value params{{"cityid", cityId}, {"cateid", cateId}};
    // A null block travels as an empty any, so the cast in the reply finds nothing and block stays
    // null there.
    std::any carried;
    if (block) carried = std::move(block);
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", categoryUrl, false,
                                                                                    std::move(carried), std::any());
}

void JobPublishListProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& sent, const fd::Value& data,
                                                                        int64_t code,
                                                                        const std::optional<std::string>&) {
    // The pointer form of any_cast gives null on a type mismatch instead of throwing.
    const auto* attachment = std::any_cast<JobRequestAttachment>(&sent.userData());
    CategoryBlock block;
    if (attachment)
        if (const auto* found = std::any_cast<CategoryBlock>(&attachment->block)) block = *found;
    if (code != JobRequestBaseProxy::kSuccess || !attachment) return requestFail(block);

    // A missing or null resultcode counts as 0, which is success.
    const int64_t resultCode = listHas(data, "resultcode") ? ValueReading::longLongValue(data.at("resultcode")) : 0;
    if (attachment->url == limitedUrl) {
        auto listener = delegate.lock();
        if (resultCode != 0) {
            // A refusal with its own text shows that text; one without falls back to the general
            // "server_fail" text.
            if (!listHas(data, "resultmsg")) return requestFail(block);
            if (listener) listener->reqPublishLimitedDataFail(ValueReading::description(data.at("resultmsg")));
            return;
        }
        if (!listHas(data, "result")) return requestFail(block);
        // A missing message becomes "", for which JobPublishMgr puts in its own "server_error"
        // text where it needs one.
        const std::string message = listHas(data, "resultmsg") ? ValueReading::description(data.at("resultmsg")) : "";
        if (listener) listener->reqPublishLimitedDataSuccessResultMsg(data.at("result"), message);
        return;
    }
    if (attachment->url == categoryUrl) {
        if (resultCode == 0 && listHas(data, "result")) {
            if (block) block(data.at("result"), true);
            return;
        }
        return requestFail(block);
    }
    requestFail(block);
}

// The delegate is held weakly, so one that has been destroyed counts as none and the block is told
// instead.
void JobPublishListProxy::requestFail(const CategoryBlock& block) {
    if (auto listener = delegate.lock()) return listener->reqPublishLimitedDataFail(serverFailText());
    if (block) block(fd::Value(serverFailText()), false);
}
