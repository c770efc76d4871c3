/*
 * Sends the two passport requests of this login and puts their replies into one form: a value and
 * a success flag. The first request carries the number and code enciphered together, the second a
 * user id and token. Both go through send, which hands the block an object on success and a
 * message text on failure. loginWithTicketData then takes ticket data, fills the user state and
 * hands over to IMLoginProxy.
 */
#include "account/IMVRNLoginProxy.h"

#include "account/IMLoginProxy.h"
#include "account/IMRSAEncryptor.h"
#include "account/LoginPassPortProxy.h"
#include "account/PassportForm.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "storage/memory/IMMemMgr.h"

#include <cstdlib>

namespace {

std::string messageOrDefault(const fd::Value& reply) {
    if (reply.is_object() && reply.contains("msg") && reply["msg"].is_string()) return reply["msg"].get<std::string>();
    return IMVRNLoginProxy::kDefaultMessage;
}

}  // namespace

// Success needs code 0 and a data field that is an object or a JSON text of one. In every other
// case the first value is the server's msg or the default message, so a caller must look at the
// flag before reading fields.
std::pair<fd::Value, bool> IMVRNLoginProxy::readReply(const fd::Value& reply) {
    if (!reply.is_object()) return {fd::Value(kDefaultMessage), false};
    fd::Value message = messageOrDefault(reply);
    auto code = PassportForm::codeOf(reply);
    if (code != 0 || !reply.contains("data")) return {message, false};
    const fd::Value& data = reply["data"];
    if (data.is_object()) return {data, true};
    if (data.is_string()) {
        auto parsed = fd::parseJson(data.get<std::string>());
        if (parsed && parsed->is_object()) return {*parsed, true};
    }
    return {message, false};
}

void IMVRNLoginProxy::send(const std::string& path, const fd::Value& parameters, ReqBlock block) {
    auto client = IMHTTPClient::initWithURLParameters(ServiceHosts::shared().passportHost() + path, parameters);
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "POST",
        [block](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto [result, success] = readReply(reply.kind == IMHTTPReply::Kind::JSON ? reply.json : fd::Value());
            if (block) block(result, success);
        },
        [block](const KdHTTPClient::Operation& operation, const HttpError&, const std::any&) {
            // A failed request may still carry a body, so the server's own msg is preferred to the
            // default here too.
            fd::Value body = LoginPassPortProxy::failedReplyBody(operation);
            if (block) block(fd::Value(messageOrDefault(body)), false);
        });
}

void IMVRNLoginProxy::startVRNLoginSecretcodeReqBlock(const std::string& mobile, const std::string& secretCode,
                                                      ReqBlock block) {
    std::string info = IMRSAEncryptor().rsaEncryptString(mobile + kNumberSign + secretCode);
    send(kUserListPath, fd::Value{{"info", info}, {"source", PassportForm::kSourceLogin}}, std::move(block));
}

void IMVRNLoginProxy::startVRNLoginTokenReqBlock(const std::optional<std::string>& userId,
                                                 const std::optional<std::string>& token, ReqBlock block) {
    // The list ends at the first parameter without a value.
    fd::Value parameters = fd::Value::object();
    // The nesting keeps the order: a token without a user id is not sent, and source goes only
    // with both.
    if (userId) {
        parameters["userid"] = *userId;
        if (token) {
            parameters["token"] = *token;
            parameters["source"] = PassportForm::kSourceLogin;
        }
    }
    send(kTicketPath, parameters, std::move(block));
}

void IMVRNLoginProxy::loginWithTicketData(const fd::Value& data, const std::string& userId,
                                          const std::string& userName) {
    auto& mem = IMMemMgr::sharedInstance();
    // Reads the leading digits: "123x" gives 123, and a text without a number gives 0.
    // IMLoginProxy gets the id written back from this number, so it matches the uid in memory.
    int64_t uid = std::strtoll(userId.c_str(), nullptr, 10);
    mem.uid.set(uid);
    mem.username = userName;
    if (data.is_object() && data.contains("ppu") && data["ppu"].is_string())
        mem.userPPU = "PPU=\"" + data["ppu"].get<std::string>() + "\"";
    // Comes last, as the ticket it passes is read back from the user state filled above.
    IMLoginProxy::shareInstance().userVRNLoginUidUserName(mem.userPPU.value_or(""), std::to_string(uid), userName);
}
