/*
 * Ties a platform open id to an account over HTTP: it fetches a ticket, checks, registers or binds
 * the identity, and logs in with a password. The public calls build their parameters and end in
 * send, which turns the reply into JSON and skips absent callbacks; request is the shorter route
 * for callers that have no use for the operation. Success here means that a reply came, not that
 * the service agreed, so a refusal inside the body also reaches the success block. Each call makes
 * its own client and nothing is kept between calls, so they need no order.
 */
#include "account/LoginPassPortProxy.h"

#include "account/AccountSettings.h"
#include "account/IMRSAEncryptor.h"
#include "account/PassportForm.h"
#include "account/XrUtility.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "foundation/PercentEscape.h"
#include "account/AccountBasics.h"

namespace {

// Parameters in order, ending at the first one without a value.
fd::Value orderedUntilMissing(std::initializer_list<std::pair<const char*, std::optional<std::string>>> items) {
    fd::Value parameters = fd::Value::object();
    for (const auto& [key, value] : items) {
        // Stops instead of skipping, so whatever follows a gap is dropped too: type, openid, no
        // nickname and a token "t" gives only type and openid.
        if (!value) break;
        parameters[key] = *value;
    }
    return parameters;
}

}  // namespace

std::string LoginPassPortProxy::ticketDigest(const std::string& openId) {
    // The two texts are joined without a separator, the open id first; swapping them would change
    // the digest.
    return XrUtility::md5(openId + AccountSettings::shared().ticketWord());
}

std::shared_ptr<KdHTTPClient> LoginPassPortProxy::client(const std::string& url, const fd::Value& parameters) const {
    // The flag set at construction decides for the calls that come through here; getWeixinUnionId
    // makes its client itself.
    if (appClient_) return IMHTTPClient::initWithURLParameters(url, parameters);
    return KdHTTPClient::initWithURLParameters(url, parameters);
}

// The lambdas hold copies of the blocks and not the proxy, so the proxy may be gone when the reply
// comes. Calling an empty std::function throws, hence the test before each call.
void LoginPassPortProxy::send(const std::shared_ptr<KdHTTPClient>& client, const std::string& method,
                              OperationReplyBlock success, OperationFailureBlock failure) {
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        method,
        [success](const KdHTTPClient::Operation& operation, const IMHTTPReply& reply, const std::any&) {
            if (success) success(operation, accountbasics::jsonOf(reply));
        },
        [failure](const KdHTTPClient::Operation& operation, const HttpError& error, const std::any&) {
            if (failure) failure(operation, error);
        });
}

void LoginPassPortProxy::request(const std::string& url, const std::string& method, const fd::Value& parameters,
                                 ReplyBlock success, FailureBlock failure) const {
    // These wrappers are never empty themselves, so the test in send cannot catch a missing inner
    // block; it has to be made again here.
    send(client(url, parameters), method,
         [success](const KdHTTPClient::Operation&, const fd::Value& reply) { if (success) success(reply); },
         [failure](const KdHTTPClient::Operation&, const HttpError& error) { if (failure) failure(error); });
}

void LoginPassPortProxy::getPPUAnd3rdType(const std::string& openId, int64_t type, TicketBlock success,
                                          FailureBlock failure) {
    getPPUReplyAnd3rdType(
        openId, type,
        [success](const fd::Value& reply) {
            // Stays empty unless every check below passes, so the caller gets a success without a
            // ticket for a refusal or an odd reply, and the failure block only when the request
            // itself failed.
            std::optional<std::string> ticket;
            // The tests run left to right: a key is looked up only once the reply is known to be
            // an object that has it.
            if (reply.is_object() && reply.contains("respCode") && reply["respCode"] == 0 && reply.contains("respData") &&
                reply["respData"].is_object()) {
                const fd::Value& data = reply["respData"];
                if (data.contains("ppu") && data["ppu"].is_string()) {
                    // A text without the ticket's markers gives no cut, and an empty cut is
                    // treated the same way, so a ticket that is passed on has at least one
                    // character.
                    auto cut = XrUtility::parsePPUString(data["ppu"].get<std::string>());
                    if (cut && !cut->empty()) ticket = cut;
                }
            }
            if (success) success(ticket);
        },
        std::move(failure));
}

void LoginPassPortProxy::getPPUReplyAnd3rdType(const std::string& openId, int64_t type, ReplyBlock success,
                                               FailureBlock failure) {
    // The type goes out as a number here and in the bind check, but as text in the two POST
    // requests below.
    fd::Value parameters{{"type", type}, {"openid", openId}, {"md5", ticketDigest(openId)}};
    request(ServiceHosts::shared().webApiHost() + kGetPPUPath, "GET", parameters, std::move(success), std::move(failure));
}

void LoginPassPortProxy::checkBindAnd3rdType(const std::string& openId, int64_t type, ReplyBlock success,
                                             FailureBlock failure) {
    // The open id travels under "id" in this request, not under "openid" as in the others to this
    // host, and no digest goes with it.
    fd::Value parameters{{"type", type}, {"id", openId}};
    request(ServiceHosts::shared().webApiHost() + kCheckBindPath, "GET", parameters, std::move(success), std::move(failure));
}

void LoginPassPortProxy::registerNewQvAccount(const std::string& openId, int64_t type,
                                              const std::optional<std::string>& nickName,
                                              const std::optional<std::string>& accessToken, ReplyBlock success,
                                              FailureBlock failure) {
    // The helper takes texts only, hence to_string. The order matters: without a nickname the
    // access token is left out as well.
    fd::Value parameters = orderedUntilMissing(
        {{"type", std::to_string(type)}, {"openid", openId}, {"nickname", nickName}, {"accesstoken", accessToken}});
    request(ServiceHosts::shared().webApiHost() + kRegisterPath, "POST", parameters, std::move(success), std::move(failure));
}

void LoginPassPortProxy::bindQvAccount(const std::string& uid, const std::string& openId, int64_t type,
                                       const std::optional<std::string>& accessToken, ReplyBlock success,
                                       FailureBlock failure) {
    // Only the last item can be missing, so the uid is sent in every case.
    fd::Value parameters = orderedUntilMissing(
        {{"type", std::to_string(type)}, {"openid", openId}, {"uid", uid}, {"accesstoken", accessToken}});
    request(ServiceHosts::shared().webApiHost() + kBindPath, "POST", parameters, std::move(success), std::move(failure));
}

void LoginPassPortProxy::getWeixinUnionId(const std::string& openId, const std::string& accessToken,
                                          ReplyBlock success, OperationFailureBlock failure) {
    // This URL is put together by hand, so both values must be escaped: a token "a&b" would
    // otherwise end at the "&" and start another parameter.
    const auto& allowed = fd::PercentEscape::unreserved();
    std::string url = AccountSettings::shared().weChatApiHost() + kWeChatUserInfoPath +
                      "?access_token=" + fd::PercentEscape::encode(accessToken, allowed) +
                      "&openid=" + fd::PercentEscape::encode(openId, allowed);
    // Made directly rather than through client(), so the plain client is used even when appClient_
    // is true. The failure block is passed on whole, with the operation, which failedReplyBody can
    // read.
    send(KdHTTPClient::initWithURL(url), "GET",
         [success](const KdHTTPClient::Operation&, const fd::Value& reply) { if (success) success(reply); },
         std::move(failure));
}

void LoginPassPortProxy::getPPUFromPassportQvcom(const std::string& account, const std::string& password,
                                                 const std::string& deviceId, OperationReplyBlock success,
                                                 FailureBlock failure) {
    // The form expects p3 already enciphered, so this must come before parameters() is called.
    std::string p3 = IMRSAEncryptor().rsaEncryptString(password);
    send(client(PassportForm::url(), PassportForm::parameters(account, deviceId, p3, PassportForm::kSourceApp)), "POST", std::move(success),
         [failure](const KdHTTPClient::Operation&, const HttpError& error) { if (failure) failure(error); });
}

fd::Value LoginPassPortProxy::failedReplyBody(const KdHTTPClient::Operation& operation) {
    // No operation, an empty body and a body that is not JSON all give the same default value, so
    // a caller has one case to test for.
    if (!operation || operation->responseData.empty()) return fd::Value();
    return fd::parseJson(operation->responseData).value_or(fd::Value());
}
