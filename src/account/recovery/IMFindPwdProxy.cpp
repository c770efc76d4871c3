/*
 * Sends the four password recovery requests and reduces their replies to an optional text and a
 * success flag. Each method refuses empty input, then passes its path, its fields and a reader for
 * its own reply codes to send(), which adds the common fields. Recovery by phone runs in order:
 * request the SMS, trade its code for a token, then reset the password with that token. Recovery
 * by e-mail is a single request.
 */
#include "account/recovery/IMFindPwdProxy.h"

#include "account/AccountSettings.h"
#include "account/register/PassportRequests.h"
#include "base/IMUtility.h"
#include "base/ValueReading.h"
#include "services/DeviceIdentifier.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace pr = passportrequests;

namespace {

std::optional<std::string> errorMsg(const fd::Value& json) {
    if (json.contains("errorMsg") && json["errorMsg"].is_string()) return json["errorMsg"].get<std::string>();
    return std::nullopt;
}

// Sends one recovery request. `read` turns a reply dictionary into the block's values.
void send(const std::string& path, fd::Value parameters, IMFindPwdProxy::RespBlock block,
          std::function<std::pair<std::optional<std::string>, bool>(const fd::Value& json, int code)> read) {
    // The name, type and device id are the values checkCode() hashes, so a change here must be
    // made there too.
    fd::Value form{{"username", "forget"}, {"ctype", "4"}, {"mid", fd::DeviceIdentifier::value()},
                   {"vcode", IMFindPwdProxy::checkCode()}};
    // Added after the common fields, so a parameter with the same name would replace one of them.
    for (auto& [key, value] : parameters.items()) form[key] = value;
    pr::sendJson("POST", path, form, [block, read](const fd::Value& json, bool) {
        if (!json.is_object()) {
            block(std::nullopt, false);
            return;
        }
        // -1 stands for a missing code; as no reader lists it, such a reply ends as a failure.
        const int code = json.contains("code") ? ValueReading::intValue(json["code"]) : -1;
        auto [text, ok] = read(json, code);
        block(text, ok);
    });
}

// The reply's errorMsg, success on `successCode`; fixed texts for the listed refusals.
auto byCode(int successCode, std::map<int, std::string> fixed = {}) {
    // The captures are copies because the reader runs when the reply comes, long after byCode has
    // returned.
    return [successCode, fixed](const fd::Value& json, int code) -> std::pair<std::optional<std::string>, bool> {
        if (code == successCode) return {errorMsg(json), true};
        if (auto it = fixed.find(code); it != fixed.end()) return {it->second, false};
        return {errorMsg(json), false};
    };
}

bool anyEmpty(std::initializer_list<const std::string*> texts) {
    return std::any_of(texts.begin(), texts.end(), [](const std::string* t) { return t->empty(); });
}

}  // namespace

// Takes characters 8 to 15 of the digest in lower case: one that starts 0123456789ABCDEF gives
// 89abcdef. substr throws if the digest has fewer than 8 characters.
std::string IMFindPwdProxy::checkCode() {
    std::string digest =
        IMUtility::md5("forget" + fd::DeviceIdentifier::value() + "4" + AccountSettings::shared().vcodeSuffix());
    std::string cut = digest.substr(8, 8);
    for (char& c : cut) c = char(std::tolower(static_cast<unsigned char>(c)));
    return cut;
}

// Asks for the SMS. An empty number is answered before this call returns, with no text and no
// request.
void IMFindPwdProxy::getMobilePhoneVerCodeRespBlock(const std::string& phone, RespBlock block) {
    if (anyEmpty({&phone})) return block(std::nullopt, false);
    send(kSmsPath, {{"mobile", phone}}, std::move(block),
         byCode(11, {{12, "请输入有效手机号码"}, {13, "手机号尚未注册，请用邮箱找回密码或注册新账号"}}));
}

// On success the text is not a message but the token that the reset needs. Code 21 without a
// non-empty string token falls through to the last line and counts as a failure.
void IMFindPwdProxy::checkMobilePhoneVerCodeMobilePhoneRespBlock(const std::string& code, const std::string& phone,
                                                                 RespBlock block) {
    if (anyEmpty({&code, &phone})) return block(std::nullopt, false);
    send(kCheckPath, {{"mobile", phone}, {"mobilecode", code}}, std::move(block),
         [](const fd::Value& json, int reply) -> std::pair<std::optional<std::string>, bool> {
             if (reply == 21 && json.contains("token") && json["token"].is_string() &&
                 !json["token"].get<std::string>().empty())
                 return {json["token"].get<std::string>(), true};
             if (reply == 22) return {"该验证码不存在或失效，请重新获取", false};
             if (reply == 23) return {"请输入有效验证码", false};
             return {errorMsg(json), false};
         });
}

// Last step of recovery by phone; the token is the text that the code check delivered. Code 31
// alone is success.
void IMFindPwdProxy::resetPasswordMobilePhoneTokenStringRespBlock(const std::string& password, const std::string& phone,
                                                                  const std::string& token, RespBlock block) {
    if (anyEmpty({&password, &phone, &token})) return block(std::nullopt, false);
    send(kResetPath, {{"mobile", phone}, {"token", token}, {"newpassword", password}}, std::move(block), byCode(31));
}

// Success carries no text here, even if the reply has an errorMsg; the caller supplies its own
// wording.
void IMFindPwdProxy::resetPwdByEmailRespBlock(const std::string& email, RespBlock block) {
    if (anyEmpty({&email})) return block(std::nullopt, false);
    send(kEmailPath, {{"email", email}}, std::move(block),
         [](const fd::Value& json, int code) -> std::pair<std::optional<std::string>, bool> {
             if (code == 1) return {std::nullopt, true};
             if (code == 3) return {"邮箱尚未注册，请用手机号找回密码或注册新账号", false};
             return {errorMsg(json), false};
         });
}
