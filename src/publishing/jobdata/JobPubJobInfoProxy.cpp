/*
 * Fetches job data from the web API and reduces each reply to a result and a success flag. Both
 * requests go through jobInfoSend, which passes a reply to answer and reports a failed request as
 * null and false. answer then checks two status layers, the envelope's and that of the JSON text
 * inside it.
 */
#include "publishing/jobdata/JobPubJobInfoProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Value.h"

namespace {
void jobInfoSend(const std::string& method, const std::string& path, const fd::Value& params,
                 JobPubJobInfoProxy::Block block) {
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().webApiHost() + path, params);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply of another kind goes on as null, which answer rejects because it is not an
            // object.
            if (block) JobPubJobInfoProxy::answer(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value(), block);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(fd::Value(), false);
        });
}
}  // namespace

void JobPubJobInfoProxy::reqJobinfoWithBlockJobId(Block block, std::optional<std::string> jobId) {
    fd::Value params;
    if (jobId) params["infoid"] = *jobId;
    jobInfoSend("GET", kJobInfoPath, params, std::move(block));
}

void JobPubJobInfoProxy::reqLastJobinfoWithBlock(Block block) {
    jobInfoSend("POST", kLastPublishPath, fd::Value(), std::move(block));
}

// Calls block without testing it, so it must not be null; jobInfoSend tests it first.
void JobPubJobInfoProxy::answer(const fd::Value& reply, const Block& block) {
    if (!reply.is_object()) return block(fd::Value(), false);
    auto code = reply.find("respCode");
    if (code != reply.end() && ValueReading::longLongValue(*code) != 0) return block(fd::Value(), false);
    auto data = reply.find("respData");
    if (data == reply.end() || !data->is_string()) return block(fd::Value(), false);
    auto parsed = fd::parseJson(data->get<std::string>());
    // Text that is no JSON has no resultcode: success without a result.
    if (!parsed || !parsed->is_object()) return block(fd::Value(), true);
    auto resultCode = parsed->find("resultcode");
    if (resultCode != parsed->end() && ValueReading::longLongValue(*resultCode) != 0) return block(fd::Value(), false);
    auto result = parsed->find("result");
    // Success can still carry null when the text has no result, so callers must look at the result
    // as well as the flag.
    block(result == parsed->end() ? fd::Value() : *result, true);
}
