/*
 * Sends three requests of the batch flow and turns their replies into plain outcomes. The list and
 * shop-update calls go through the shared `request` object, whose replies come back to one handler
 * that tells them apart by URL and calls the delegate. The day's count takes its own HTTP client
 * and answers through the block it was given, so it needs no delegate. In the replies a resultcode
 * of 0 means success and the payload sits under result.
 */
#include "publishing/batch/JobBatchProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "publishing/support/PublishText.h"
#include "storage/memory/IMMemMgr.h"

namespace {

// Gives null for a missing key or a reply that isn't an object, so callers can test is_null
// instead of checking the shape first.
fd::Value batchField(const fd::Value& data, const char* key) {
    return data.is_object() && data.contains(key) ? data.at(key) : fd::Value();
}

int64_t batchResultCode(const fd::Value& data) { return ValueReading::longLongValue(batchField(data, "resultcode")); }

std::string batchText(const char* key) { return fd::Bundle::main().localizedString(key); }

}  // namespace

std::shared_ptr<JobBatchProxy> JobBatchProxy::create() {
    // The constructor is private, so make_shared can't be used; the delegate is set afterwards
    // because it needs the finished shared_ptr.
    std::shared_ptr<JobBatchProxy> proxy(new JobBatchProxy());
    proxy->request = std::make_shared<JobRequestBaseProxy>();
    proxy->request->setDelegate(proxy);
    return proxy;
}

void JobBatchProxy::reqJobBatchJobListWithType(const fd::Value& params) {
    // Kept before sending, since the reply handler recognises its reply by comparing this URL with
    // the attachment's.
    listUrl = ServiceHosts::shared().webApiHost() + kJobListPath;
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "GET", listUrl, false,
                                                                                    std::any(), std::any());
}

void JobBatchProxy::reqJobBatchUpadateWithData(const fd::Value& params) {
    updateUrl = ServiceHosts::shared().webApiHost() + kShopUpdatePath;
    request->newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(params, "POST", updateUrl, false,
                                                                                    std::any(), std::any());
}

void JobBatchProxy::reqJobBatchPostCout(PostCountBlock block) {
    fd::Value params = fd::Value::object();
    const auto& user = IMMemMgr::sharedInstance();
    if (user.uid.get()) params["uid"] = user.uid_64();
    params["PostSourceID"] = kPostSourceID;
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().recruitPublishHost() + kPostCountPath, params);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (!block) return;
            if (!reply.isDictionary())
                return block(fd::Value(kNetworkFailText), std::string(kNetworkFailText), false);
            const fd::Value& data = reply.json;
            const fd::Value code = batchField(data, "resultcode");
            const fd::Value text = batchField(data, "resultmsg");
            std::optional<std::string> message;
            if (!text.is_null()) message = ValueReading::description(text);
            // Success needs a resultcode that is present and reads as 0; a reply without the key
            // is a failure, though its message is still passed on.
            block(batchField(data, "result"), message, !code.is_null() && ValueReading::longLongValue(code) == 0);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(fd::Value(kNetworkFailText), std::string(kNetworkFailText), false);
        });
}

void JobBatchProxy::jobRequestResultWithDataWithCodeWithRequstMsg(const URLRequest& sent, const fd::Value& data,
                                                                  int64_t code, const std::optional<std::string>&) {
    const auto* attachment = std::any_cast<JobRequestAttachment>(&sent.userData());
    if (!attachment) return;
    auto listener = delegate_.lock();
    const fd::Value result = batchField(data, "result");
    // An unsent request leaves its URL empty, and the emptiness test keeps an attachment with an
    // empty URL from matching it.
    if (!updateUrl.empty() && attachment->url == updateUrl) {
        const std::string message = usableTextOr(batchField(data, "resultmsg"), batchText("job_batch_jobinfo_fail"));
        if (!listener) return;
        // A request that failed itself reports a null result; one the server refused passes its
        // result along, which the shop form reads to decide whether a binding step is needed.
        if (code != JobRequestBaseProxy::kSuccess) return listener->reqJobBatchShopUpdateFailErrorMsg(nullptr, message);
        if (batchResultCode(data) != 0) return listener->reqJobBatchShopUpdateFailErrorMsg(result, message);
        if (!result.is_null()) listener->reqJobBatchShopUpdateSuccess(result);
        return;
    }
    if (!listUrl.empty() && attachment->url == listUrl) {
        if (!listener) return;
        if (code != JobRequestBaseProxy::kSuccess || batchResultCode(data) != 0)
            return listener->reqJobBatchJobListFail(batchText("job_batch_jobs_fail"));
        if (!result.is_null()) listener->reqJobBatchJobListSuccess(result);
    }
}
