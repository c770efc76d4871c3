/*
 * Asks the web API for the user's record and passes the outcome to the caller's block. readReply
 * sorts a reply into a filled model, a refusal without a model, or nothing to report; a failed
 * request goes round it and brings the error's message instead.
 */
#include "settings/mineinfo/IMMineInfoProxy.h"

#include "settings/mineinfo/IMMineInfoModel.h"

#include "base/ValueReading.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/Log.h"

std::optional<std::pair<std::shared_ptr<IMMineInfoModel>, bool>> IMMineInfoProxy::readReply(const fd::Value& reply) {
    if (!reply.is_object()) return std::nullopt;
    const bool hasCode = reply.contains("respCode") && !reply.at("respCode").is_null();
    // A missing or null code is a failure; it must not be read as 0, the value that passes.
    const bool passed = hasCode && ValueReading::longLongValue(reply.at("respCode")) == 0;
    // The reply holds name, mobile and e-mail: only its result code goes to the log.
    FD_LOG("JSON:respCode %s", hasCode ? ValueReading::description(reply.at("respCode")).c_str() : "(none)");
    if (!passed) return std::make_pair(nullptr, false);
    auto data = reply.find("respData");
    // A passing code without a respData dictionary still counts as a failure.
    if (data == reply.end() || !data->is_object()) return std::make_pair(nullptr, false);
    return std::make_pair(IMBaseObjectModel::initWithDictionary<IMMineInfoModel>(*data), true);
}

void IMMineInfoProxy::IMGetMineInfoWithRespBlock(RespBlock block) {
    auto client = IMHTTPClient::initWithURL(ServiceHosts::shared().webApiHost() + kPath);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            // A reply of another kind goes in as an empty value and so ends like JSON that is no
            // dictionary.
            auto outcome = readReply(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
            if (!outcome) return;
            if (block) block(Result{outcome->first, std::nullopt}, outcome->second);
        },
        [block](const KdHTTPClient::Operation&, const HttpError& error, const std::any&) {
            std::optional<std::string> message;
            // The type is checked first because get<std::string> throws on a value that is no
            // string. Without a usable message the block still runs, with none set.
            if (error.userInfo.is_object() && error.userInfo.contains("error_message") &&
                error.userInfo.at("error_message").is_string())
                message = error.userInfo.at("error_message").get<std::string>();
            if (block) block(Result{nullptr, message}, false);
        });
}
