/*
 * Fills gaps in the caller's parameters, posts an extended copy of them, and turns either outcome
 * into one call of the block. Replies pass through answer, while transport errors bypass it and
 * hand over a fixed text. The callbacks capture only the block, so a request does not need the
 * proxy to stay alive.
 */
#include "publishing/edit/JobPubEditProxy.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Bundle.h"
#include "foundation/Value.h"
#include "publishing/support/PublishText.h"
#include "services/DeviceIdentifier.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMZPVipInfoModel.h"

namespace {
constexpr const char* kEditNetworkFailure = "网络不给力，请稍后重试";

std::string editFailText() { return fd::Bundle::main().localizedString("job_edit_fail"); }

// Escapes byte by byte, which UTF-8 allows because no multibyte character contains the byte of
// "%". Escaping is not idempotent: "50%" becomes "50%25", and a second pass would give "50%2525".
std::string editEscapedPercent(const std::string& text) {
    std::string out;
    for (char c : text) out += c == '%' ? std::string("%25") : std::string(1, c);
    return out;
}
}  // namespace

void JobPubEditProxy::reqJobEditUpdateWithParamReqBlock(fd::Value& params, Block block) {
    if (!params.is_object()) params = fd::Value::object();
    const auto& vip = IMMemMgr::sharedInstance().zpVipInfo;
    const int source = vip && ValueReading::longLongValue(vip->isvip) == 1 ? 6 : 0;
    // The order matters: with only cityid 4 given, localid becomes 4 first and circleid then
    // copies it. A key that is present but empty is kept.
    if (!params.contains("localid") && params.contains("cityid")) params["localid"] = params["cityid"];
    if (!params.contains("circleid") && params.contains("localid")) params["circleid"] = params["localid"];

    // The copy keeps the escaped description out of the caller's params, so sending those again
    // does not escape twice.
    fd::Value sent = params;
    if (auto content = params.find("jobcontent"); content != params.end() && content->is_string())
        sent["jobcontent"] = editEscapedPercent(content->get<std::string>());
    sent["source"] = source;
    sent["PostSourceID"] = 29000014;
    sent["appmac"] = fd::DeviceIdentifier::value();

    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().recruitPublishHost() + kModifyPath, sent);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            if (block) answer(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value(), block);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            if (block) block(fd::Value(kEditNetworkFailure), kEditNetworkFailure, false);
        });
}

void JobPubEditProxy::answer(const fd::Value& reply, const Block& block) {
    // A reply without "result" counts as failed even when its resultcode is 0; the null passed for
    // non-JSON replies ends here too.
    if (!reply.is_object() || !reply.contains("result")) {
        const std::string failed = editFailText();
        return block(fd::Value(failed), failed, false);
    }
    const std::string message = usableTextOr(reply.value("resultmsg", fd::Value()), editFailText());
    const bool success = ValueReading::longLongValue(reply.value("resultcode", fd::Value())) == 0;
    block(reply["result"], message, success);
}
