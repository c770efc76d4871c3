/*
 * Turns registration steps into passport requests and reduces each reply to one result and a
 * success flag. Missing input is refused before anything is sent, with a null result passed
 * through pr::later. The reply blocks capture only the caller's block, not the proxy. When a
 * picture code is wanted, the picture's key has to travel back with the typed characters in the
 * next SMS request.
 */
#include "account/register/IMRegisterProxy.h"

#include "account/IMRSAEncryptor.h"
#include "account/register/PassportRequests.h"
#include "net/IMHTTPClient.h"
#include "net/ServiceHosts.h"
#include "services/DeviceIdentifier.h"

namespace pr = passportrequests;

namespace {

// Starts with one empty piece, so the result has at least one element even for empty text. Empty
// pieces are kept: "a;;b" gives "a", "" and "b".
std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == separator)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

}  // namespace

void IMRegisterProxy::getRegisterCodeRespBlock(const std::string& phone, RespBlock block) {
    // Empty picture values make the general call leave out both picture parameters.
    getRegisterCodeImageCodeImageKeyRespBlock(phone, "", "", std::move(block));
}

void IMRegisterProxy::getRegisterCodeImageCodeImageKeyRespBlock(const std::string& phone, const std::string& imageCode,
                                                                const std::string& imageKey, RespBlock block) {
    if (phone.empty()) {
        pr::later([block] { block(fd::Value(), false); });
        return;
    }
    fd::Value parameters{{"mobile", phone}, {"reg", "true"}};
    parameters = pr::withDevice(std::move(parameters));
    // The characters mean something only together with their picture's key, so the pair is sent
    // whole or not at all.
    if (!imageCode.empty() && !imageKey.empty()) {
        parameters["validatecode"] = imageCode;
        parameters["vcodekey"] = imageKey;
    }
    pr::sendJson("POST", kSmsCodePath, parameters, [block](const fd::Value& json, bool) {
        auto code = pr::codeOf(json);
        // Success here covers two outcomes, so the caller must read the result: 0 means the SMS
        // was sent, 96 that a picture code is needed first. Any other code, or a reply without
        // one, fails with the reply's message.
        if (code && (*code == 0 || *code == kPictureWanted)) {
            block(json["code"], true);
            return;
        }
        block(pr::messageOf(json), false);
    });
}

void IMRegisterProxy::getRegImageCode(RespBlock block) {
    // Asks for raw data because the reply body is the picture itself, not JSON.
    auto client = IMHTTPClient::initWithURLParametersDataType(ServiceHosts::shared().passportHost() + kPicturePath,
                                                              pr::withDevice(fd::Value::object()), KdHTTPClient::kData);
    client->setHttpRequestHeader({{"imei", fd::DeviceIdentifier::value()}});
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [block](const KdHTTPClient::Operation& operation, const IMHTTPReply& reply, const std::any&) {
            std::string cookie;
            // The key arrives only in the cookie header. Without an operation, a response or that
            // header the text is empty, and the parse below finds no key.
            if (operation && operation->response) cookie = operation->response->headerField("Set-Cookie").value_or("");
            auto key = parseImageKey(cookie);
            // A picture whose key is unknown could not be confirmed later, so it counts as a
            // failure even though its bytes arrived.
            if (!key) {
                block(fd::Value(), false);
                return;
            }
            fd::Value bytes = fd::Value::binary(std::vector<uint8_t>(reply.data.begin(), reply.data.end()));
            block(fd::Value::array({bytes, *key}), true);
        },
        [block](const KdHTTPClient::Operation&, const HttpError&, const std::any&) { block(fd::Value(), false); });
}

void IMRegisterProxy::registerAccountPasswordVcodeRespBlock(const std::string& phone, const std::string& password,
                                                            const std::string& vcode, RespBlock block) {
    if (phone.empty() || password.empty() || vcode.empty()) {
        pr::later([block] { block(fd::Value(), false); });
        return;
    }
    // Only the enciphered form of the password goes into the parameters.
    const std::string enciphered = IMRSAEncryptor().rsaEncryptString(password);
    if (enciphered.empty()) {  // an unreadable certificate: never send an empty password
        pr::later([block] { block(fd::Value(), false); });
        return;
    }
    fd::Value parameters{{"reg_pptmobileregmobile", phone},
                         {"reg_pptmobileregmobilecode", vcode},
                         {"p3", enciphered},
                         {"rsakeyversion", "1"},
                         {"vptype", "RSA2"},
                         {"islogin", "false"}};
    pr::sendJson("POST", kRegisterPath, pr::withDevice(std::move(parameters)), [block](const fd::Value& json, bool) {
        auto code = pr::codeOf(json);
        // Success carries no data; a missing code is treated like a refusal.
        if (code && *code == 0)
            block(fd::Value(), true);
        else
            block(pr::messageOf(json), false);
    });
}

// The first piece with exactly this name wins: "PassportVerifyCode=ab12;path=/" splits into two
// pieces and gives "ab12". Requiring two parts skips attributes without a value, such as
// "HttpOnly".
std::optional<std::string> IMRegisterProxy::parseImageKey(const std::string& setCookie) {
    for (const auto& piece : split(setCookie, ';')) {
        auto parts = split(piece, '=');
        if (parts.size() >= 2 && parts[0] == "PassportVerifyCode") return parts[1];
    }
    return std::nullopt;
}
