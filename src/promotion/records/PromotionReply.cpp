/*
 * Sends promotion requests and reads their reply envelope. The readers accept any value, including
 * null, so callers can pass on what send delivers without checking its type first.
 */
#include "promotion/records/PromotionReply.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "foundation/Bundle.h"

namespace PromotionReply {

bool succeeded(const fd::Value& reply) {
    // A reply that is not an object, null included, counts as a success, just as a missing
    // respCode does.
    if (!reply.is_object() || !reply.contains("respCode")) return true;
    return ValueReading::longLongValue(reply.at("respCode")) == 0;
}

std::string errMsg(const fd::Value& reply) {
    // The type is tested first because get<std::string> throws on a value that is not text.
    if (reply.is_object() && reply.contains("errMsg") && reply.at("errMsg").is_string())
        return reply.at("errMsg").get<std::string>();
    return "";
}

fd::Value respData(const fd::Value& reply) {
    if (reply.is_object() && reply.contains("respData")) return reply.at("respData");
    return fd::Value();
}

std::string systemError() { return fd::Bundle::main().localizedString("system error"); }

void send(const std::string& method, const std::string& url, const fd::Value& parameters,
          std::function<void(const fd::Value& reply)> success, std::function<void()> failure) {
    auto client = IMHTTPClient::initWithURLParametersDataType(url, parameters, KdHTTPClient::kJSON);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [success](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply of another kind than JSON reaches the caller as null.
            if (success) success(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
        },
        [failure](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            // The error's details are dropped; callers show systemError() instead.
            if (failure) failure();
        });
}

}  // namespace PromotionReply
