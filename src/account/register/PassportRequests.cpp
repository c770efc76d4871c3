/*
 * Sends requests to the passport host and reads the envelope of its replies. sendJson turns both
 * outcomes into one Reply call, and codeOf and messageOf accept the null value it may pass on.
 * sendJson adds the device header but not the device parameters, so callers that need those run
 * withDevice first.
 */
#include "account/register/PassportRequests.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/MainQueue.h"
#include "services/DeviceIdentifier.h"

namespace passportrequests {

// Works on its own copy, so the caller's value is unchanged; existing "source" and "imei" entries
// are overwritten.
fd::Value withDevice(fd::Value parameters) {
    parameters["source"] = "app-ios";
    parameters["imei"] = fd::DeviceIdentifier::value();
    return parameters;
}

void sendJson(const std::string& method, const std::string& path, const fd::Value& parameters, Reply reply) {
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().passportHost() + path, parameters);
    client->setHttpRequestHeader({{"imei", fd::DeviceIdentifier::value()}});
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [reply](const KdHTTPClient::Operation&, const IMHTTPReply& r, const std::any&) {
            // A reply that is not JSON still counts as delivered: the block gets null with true,
            // and codeOf then finds no code.
            reply(r.kind == IMHTTPReply::Kind::JSON ? r.json : fd::Value(), true);
        },
        [reply](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { reply(fd::Value(), false); });
}

std::optional<int> codeOf(const fd::Value& json) {
    if (!json.is_object() || !json.contains("code")) return std::nullopt;
    const auto& code = json["code"];
    // A code that is null, a boolean or an array counts as absent, not as 0.
    if (!code.is_number() && !code.is_string()) return std::nullopt;
    return ValueReading::intValue(code);
}

fd::Value messageOf(const fd::Value& json) {
    if (json.is_object() && json.contains("msg")) return json["msg"];
    return fd::Value();
}

void later(std::function<void()> fn) { fd::dispatchMain(std::move(fn)); }

}  // namespace passportrequests
