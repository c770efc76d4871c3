/*
 * Builds the passport login form and turns a refusal into what the user is told. The form carries
 * a short check code derived from the same account and device it names. On the way back codeOf
 * reads the reply's code, refusalForCode accepts its result directly, missing code included, and
 * takes the text from listedMessage. The functions keep no state, so they can be called in any
 * order.
 */
#include "account/PassportForm.h"

#include "account/AccountSettings.h"
#include "account/XrUtility.h"
#include "net/ServiceHosts.h"

#include <algorithm>
#include <cctype>

std::string PassportForm::vcode(const std::string& account, const std::string& deviceId) {
    std::string digest = XrUtility::md5(account + deviceId + "1" + AccountSettings::shared().vcodeSuffix());
    // Takes characters 8 to 15 of the digest. The size test matters because substr throws when its
    // start lies past the end.
    std::string part = digest.size() >= 16 ? digest.substr(8, 8) : digest;
    // The digest comes in upper case. The unsigned char parameter is needed because tolower is
    // undefined for negative char values.
    std::transform(part.begin(), part.end(), part.begin(), [](unsigned char c) { return std::tolower(c); });
    return part;
}

fd::Value PassportForm::parameters(const std::string& account, const std::string& deviceId, const std::string& p3,
                                   const std::string& source) {
    // vcode is computed from the values sent as username and mid, so these three must change
    // together.
    return fd::Value{{"username", account},       {"ctype", "1"},      {"mid", deviceId},
                     {"vcode", vcode(account, deviceId)}, {"loginflag", "0"}, {"p3", p3},
                     {"source", source},          {"rsakeyversion", "1"}, {"vptype", "RSA2"}};
}

std::string PassportForm::url() { return ServiceHosts::shared().passportHost() + kLoginPath; }

std::optional<std::string> PassportForm::listedMessage(int64_t code) {
    switch (code) {
    case 1:
    case 2: return "您输入的用户名格式有误";
    case 3: return "您输入的密码格式有误";
    case 4:
    case 5: return "您输入的用户名不存在";
    case 6:
    case 7:
    case 10: return "您输入的用户名与密码不符";
    case 8: return "您的账户已被冻结，请联系客服";
    case 9:
    case 98: return "您的账户存在被盗用风险，需要登录Ostrel网站修改密码后才能继续操作";
    case 11: return "您的账户存在被盗用风险，需要登录Ostrel网站回填手机确认码后才能继续操作";
    case 97: return "登录失败，请检查网络连接后再试";
    default: return std::nullopt;
    }
}

PassportForm::Refusal PassportForm::refusalForCode(std::optional<int64_t> code) {
    Refusal refusal;
    refusal.message = code ? listedMessage(*code).value_or(kGenericFailure) : kGenericFailure;
    // An empty optional equals no number, so a missing code keeps -1 and no alert. Code 98 shares
    // the text of 9 but not its alert: it also keeps -1.
    if (code == 9) {
        refusal.delegateCode = -2;
        refusal.alertDefault = "您的帐户存在被盗用风险，需要先提升安全级别才能继续操作";
    } else if (code == 11) {
        refusal.delegateCode = -2;
        refusal.alertDefault = "请先回填您的认证手机确认码才能继续操作";
    }
    return refusal;
}

std::optional<int64_t> PassportForm::codeOf(const fd::Value& reply) {
    if (!reply.is_object() || !reply.contains("code")) return std::nullopt;
    const fd::Value& code = reply.at("code");
    if (code.is_number_integer()) return code.get<int64_t>();
    // The fraction is cut off: 9.0 and 9.7 both read as 9.
    if (code.is_number()) return static_cast<int64_t>(code.get<double>());
    if (code.is_string()) {
        const std::string& text = code.get_ref<const std::string&>();
        char* end = nullptr;
        long long value = std::strtoll(text.c_str(), &end, 10);
        // strtoll stops at the first character that does not fit, so "9abc" gives 9; for "abc" or
        // an empty text end has not moved and there is no code.
        if (end != text.c_str()) return value;
    }
    return std::nullopt;
}

bool PassportForm::isUsableText(const fd::Value& value) {
    if (!value.is_string()) return false;
    std::string text = value.get<std::string>();
    if (text.empty() || text == "(null)") return false;
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return lower != "null";
}
