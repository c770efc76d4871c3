/*
 * Sends one GET request and passes its answer to the caller's block. The block travels with the
 * request as its attachment and is taken out again when the result arrives.
 */
#include "hub/chat/JobChatProxy.h"

#include "base/ValueReading.h"
#include "net/ServiceHosts.h"

std::shared_ptr<JobChatProxy> JobChatProxy::create() {
    std::shared_ptr<JobChatProxy> proxy(new JobChatProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    // Done here and not in the constructor, because the delegate is passed as a shared pointer,
    // which exists only after construction.
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobChatProxy::updateChatInterViewReqBlockWithParams(Block block, const fd::Value& params) {
    // Kept in the member because the result handler compares it with the answer's url.
    updateChatInterURL = ServiceHosts::shared().recruitPublishHost() + kPath;
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", updateChatInterURL,
                                                                                    false, std::move(block), {});
}

void JobChatProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& request, const fd::Value& data,
                                                                 int64_t code, const std::optional<std::string>& message) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&request.userData());
    // An answer for another url, or without an attachment, is dropped without calling a block.
    if (!attachment || attachment->url != updateChatInterURL) return;
    const auto* block = std::any_cast<Block>(&attachment->block);
    if (!block || !*block) return;
    fd::Value text = message ? fd::Value(*message) : fd::Value();
    // A nonzero code gives the message and false. With code 0, a missing or nonzero resultcode
    // gives the message and true, while resultcode 0 gives the result, or an empty value if there
    // is none, and true.
    if (code != 0) return (*block)(text, false);
    if (!data.is_object() || !data.contains("resultcode") || ValueReading::longLongValue(data.at("resultcode")) != 0)
        return (*block)(text, true);
    (*block)(data.contains("result") ? data.at("result") : fd::Value(), true);
}
