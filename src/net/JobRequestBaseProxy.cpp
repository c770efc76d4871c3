/*
 * Sends a request through IMHTTPClient and turns whatever comes back into one Outcome for the
 * delegate. The two public request methods differ only in the Envelope they pass to send, which
 * the success block uses to choose the unwrapping function. Those functions are static and touch
 * no state, so they can be used on their own. A request refused for its method or address is only
 * logged, and the delegate hears nothing of it.
 */
#include "net/JobRequestBaseProxy.h"

#include "net/ReplyNumbers.h"
#include "net/IMHTTPClient.h"
#include "foundation/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace {

// These go with kUnwrapFailed, kBadFormat and kRequestFailed in that order; a kServerError outcome
// carries the reply's own text instead.
const char* const kUnwrapFailedText = "解析数据失败：返回数据错误";
const char* const kBadFormatText = "数据格式错误";
const char* const kRequestFailedText = "联接服务器失败：请求失败";

// The first key wins unless it is missing or null: errMsg null with respMsg "x" gives "x", but an
// empty errMsg is a value and is returned. A value that is not text is written as JSON, so 12
// becomes "12". Both callers make sure that the reply is an object first.
std::optional<std::string> messageOf(const fd::Value& reply, const char* first, const char* second) {
    for (const char* key : {first, second}) {
        if (!reply.contains(key)) continue;
        const fd::Value& value = reply.at(key);
        if (value.is_null()) continue;
        return value.is_string() ? value.get<std::string>() : fd::toJson(value);
    }
    return std::nullopt;
}

bool isNullText(const std::string& url) {
    std::string lower = url;
    // The unsigned char parameter matters: tolower is undefined for the negative values that bytes
    // above 0x7F can have as plain char.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return url.empty() || lower == "null" || url == "(null)";
}

}  // namespace

JobRequestBaseProxy::Outcome JobRequestBaseProxy::unwrapEnvelopeA(const fd::Value& reply) {
    // A reply that was not JSON arrives as null and ends here. Only the key has to exist; a
    // "respData" of null goes on and becomes a null "result".
    if (!reply.is_object() || !reply.contains("respData")) return {kBadFormat, nullptr, kBadFormatText};
    auto message = messageOf(reply, "errMsg", "respMsg");
    const fd::Value respCode = reply.contains("respCode") ? reply.at("respCode") : fd::Value();
    // Checked before respData is looked at, so an error reply reports the server's code as its
    // data whatever else it holds.
    if (integerOf(respCode) != 0) return {kServerError, respCode, message};
    const fd::Value& respData = reply.at("respData");
    // A JSON text must itself hold an object with "resultcode", which is handed on whole, without
    // the outer message. The text "[1]" parses but is no object, so it gives kUnwrapFailed.
    if (respData.is_string()) {
        auto inner = fd::parseJson(respData.get<std::string>());
        if (inner && inner->is_object() && inner->contains("resultcode")) return {kSuccess, *inner, std::nullopt};
        return {kUnwrapFailed, nullptr, kUnwrapFailedText};
    }
    // Each entry that has a value is kept, whichever others are missing.
    fd::Value wrapped = fd::Value::object();
    // Builds the shape envelope B already has: respCode 0, respData [1] and respMsg "ok" become
    // resultcode 0, result [1] and resultmsg "ok".
    if (!respCode.is_null()) wrapped["resultcode"] = respCode;
    wrapped["result"] = respData;
    if (message) wrapped["resultmsg"] = *message;
    return {kSuccess, wrapped, std::nullopt};
}

JobRequestBaseProxy::Outcome JobRequestBaseProxy::unwrapEnvelopeB(const fd::Value& reply) {
    if (!reply.is_object()) return {kUnwrapFailed, nullptr, kUnwrapFailedText};
    auto message = messageOf(reply, "errMsg", "resultmsg");
    // A code that is present but null counts as missing, so a reply whose codes are both null ends
    // as kUnwrapFailed.
    bool hasResultCode = reply.contains("resultcode") && !reply.at("resultcode").is_null();
    bool hasRespCode = reply.contains("respCode") && !reply.at("respCode").is_null();
    // An error only when both codes are non-zero; a missing code reads as 0, so a reply with a
    // non-zero "resultcode" alone is a success and the caller reads the code itself.
    if (hasResultCode && hasRespCode && integerOf(reply.at("resultcode")) != 0 && integerOf(reply.at("respCode")) != 0)
        return {kServerError, reply.at("resultcode"), message};
    // The reply goes on whole, so its message is still inside it and is not repeated in the
    // outcome.
    if (hasResultCode || hasRespCode) return {kSuccess, reply, std::nullopt};
    return {kUnwrapFailed, nullptr, kUnwrapFailedText};
}

void JobRequestBaseProxy::jobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(
    const fd::Value& parameters, const std::string& method, const std::string& url, bool, std::any block,
    std::any userData) {
    send(Envelope::A, parameters, method, url, std::move(block), std::move(userData));
}

void JobRequestBaseProxy::newJobRequestWithParamWithModelWithURLWithIsCacheWithBlockWithUserData(
    const fd::Value& parameters, const std::string& method, const std::string& url, bool, std::any block,
    std::any userData) {
    send(Envelope::B, parameters, method, url, std::move(block), std::move(userData));
}

void JobRequestBaseProxy::send(Envelope envelope, const fd::Value& parameters, const std::string& method,
                               const std::string& url, std::any block, std::any userData) {
    // The comparison is case-sensitive: "get" is refused here, although KdHTTPClient would accept
    // it.
    if (method != "GET" && method != "POST") {
        FD_LOG("%s", "HTTP数据请求模式非法！请求模式只能是GET模式和POST模式。");
        return;
    }
    if (isNullText(url)) {
        FD_LOG("%s", "HTTP数据请求地址非法！请求地址不能为空。");
        return;
    }
    // Null and an empty object lead to the same request, since IMHTTPClient starts from an empty
    // object in both cases.
    fd::Value params = parameters.is_object() && !parameters.empty() ? parameters : fd::Value();

    JobRequestAttachment attachment{std::move(block), std::move(userData), url};
    auto client = IMHTTPClient::initWithURLParameters(url, params);
    // Must be set before sending, because the client copies userInfo into the request while
    // building it; the delegate receives the caller's block and data only by way of that request.
    client->userInfo = attachment;

    // The delegate of this moment is the one told, even if setDelegate is called later. Holding it
    // weakly lets it go away during the request, and the proxy itself is not captured, so it may
    // go too.
    auto weakDelegate = delegate_;
    auto report = [weakDelegate](const KdHTTPClient::Operation& operation, const Outcome& outcome) {
        auto delegate = weakDelegate.lock();
        // A reply from the cache has no operation and so no request to hand over.
        if (!delegate || !operation) return;
        delegate->jobRequestResultWithDataWithCodeWithRequstMsg(operation->request, outcome.data, outcome.code,
                                                                outcome.message);
    };
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [envelope, report](const KdHTTPClient::Operation& operation, const IMHTTPReply& reply, const std::any&) {
            // A blank body reaches this point as Kind::None. As null it becomes kBadFormat under
            // envelope A and kUnwrapFailed under envelope B.
            fd::Value value = reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value();
            report(operation, envelope == Envelope::A ? unwrapEnvelopeA(value) : unwrapEnvelopeB(value));
        },
        [report](const KdHTTPClient::Operation& operation, const HttpError& error, const std::any&) {
            // KdHTTPClient::handleFailure puts its text for the cause under this key. The type is
            // checked before the text is read, and an error without such a text gets the fixed
            // message below.
            if (error.userInfo.is_object() && error.userInfo.contains("error_message") &&
                error.userInfo.at("error_message").is_string()) {
                report(operation, {kRequestFailedWithMessage, nullptr, error.userInfo.at("error_message").get<std::string>()});
            } else {
                report(operation, {kRequestFailed, nullptr, kRequestFailedText});
            }
        });
}
