/*
 * Holds the account side's deployment values behind one mutex, starting from built-in defaults.
 * Settings reach it in two stages: readSettings checks a parsed settings value and collects the
 * given keys into an Overrides without touching a live value, and apply then passes those on to
 * the setters, or to OvCryptor and IMShareKitKeys for the two values kept there. A bad key
 * therefore stops the change before it starts. Getters return copies taken under the lock, so
 * callers hold no reference into the shared state.
 */
#include "account/AccountSettings.h"
#include "foundation/AddressText.h"

#include "net/ServiceHosts.h"
#include "net/keys/OvCryptor.h"
#include "widgets/share/IMShareKitKeys.h"

namespace {

constexpr const char* kDefaultVcodeSuffix = "Tq7x";
constexpr const char* kDefaultTicketWord = "tesselword";
constexpr const char* kDefaultWeChatApiHost = "https://api.weixin.qq.com";
constexpr const char* kDefaultPhoneCheckHost = "http://phonecheck.ostrel.com";
constexpr const char* kDefaultCaptchaHost = "http://captcha.ostrel.com";

}  // namespace

AccountSettings& AccountSettings::shared() {
    static AccountSettings settings;
    return settings;
}

// Borrows the reset, so the defaults stand in one place.
AccountSettings::AccountSettings() { resetForTesting(); }

// Restores what this class holds. The private key password and WeChat's application id, which
// apply also sets, live in other classes and stay as they are.
void AccountSettings::resetForTesting() {
    std::lock_guard lock(mutex_);
    vcodeSuffix_ = kDefaultVcodeSuffix;
    ticketWord_ = kDefaultTicketWord;
    weChatApiHost_ = kDefaultWeChatApiHost;
    phoneCheckHost_ = kDefaultPhoneCheckHost;
    captchaHost_ = kDefaultCaptchaHost;
    // Empty means no override: securePassportHost then derives the address from the passport host.
    securePassportHost_.clear();
    certificate_ = kEmbeddedPassportCertificate;
    riskDomains_ = {"ostrel.com"};
    // Our own values, of the forms the platforms use. WeChat's application id is the app's one
    // (IMShareKitKeys).
    kit_ = fd::Value{{"appKey", "5c1e9a03b7d4"},
                     {"wechat", {{"appSecret", "9d4a996fa1b134e50b1b0335f701574a"}}},
                     {"weibo",
                      {{"appKey", "3918402756"},
                       {"appSecret", "b7a2424a6200730bc5a67eedcd991951"},
                       {"redirectUri", "https://api.weibo.com/oauth2/default.html"}}},
                     {"qq", {{"appId", "1104632875"}}},
                     {"qzone", {{"appSecret", "Tq1wZf4wNz8gUl5y"}}}};
}

// The returned copy is made before the guard is destroyed, so it is whole even if another thread
// sets a new value right after.
fd::Value AccountSettings::kitRegistration() { std::lock_guard lock(mutex_); return kit_; }
void AccountSettings::setKitRegistration(fd::Value values) { std::lock_guard lock(mutex_); kit_ = std::move(values); }

std::string AccountSettings::vcodeSuffix() { std::lock_guard lock(mutex_); return vcodeSuffix_; }
void AccountSettings::setVcodeSuffix(std::string value) { std::lock_guard lock(mutex_); vcodeSuffix_ = std::move(value); }
std::string AccountSettings::ticketWord() { std::lock_guard lock(mutex_); return ticketWord_; }
void AccountSettings::setTicketWord(std::string value) { std::lock_guard lock(mutex_); ticketWord_ = std::move(value); }
std::string AccountSettings::weChatApiHost() { std::lock_guard lock(mutex_); return weChatApiHost_; }
void AccountSettings::setWeChatApiHost(std::string value) { std::lock_guard lock(mutex_); weChatApiHost_ = std::move(value); }
std::vector<std::string> AccountSettings::riskAlertDomains() { std::lock_guard lock(mutex_); return riskDomains_; }
void AccountSettings::setRiskAlertDomains(std::vector<std::string> domains) {
    std::lock_guard lock(mutex_);
    riskDomains_ = std::move(domains);
}
std::string AccountSettings::passportCertificate() { std::lock_guard lock(mutex_); return certificate_; }
void AccountSettings::setPassportCertificate(std::string base64) {
    std::lock_guard lock(mutex_);
    certificate_ = std::move(base64);
}

namespace {

// A non-empty text without control characters or spaces.
bool isPlainText(const fd::Value& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty()) return false;
    // Read as unsigned char because a plain char may be signed: the bytes of UTF-8 text from 0x80
    // up would then be negative and be refused like control characters.
    for (unsigned char c : value.get_ref<const std::string&>())
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool isAddress(const fd::Value& value) {
    return value.is_string() && fd::isServerAddress(value.get_ref<const std::string&>());
}

// "social_platforms": "appKey" a text, each platform an object of texts; WeChat's application
// id is a setting of its own.
bool checkKitRegistration(const fd::Value& kit, std::string& error) {
    if (!kit.is_object()) {
        error = "\"social_platforms\" must be an object";
        return false;
    }
    for (const auto& [key, value] : kit.items()) {
        const std::string entry = "\"social_platforms\" entry \"" + key + "\"";
        if (key == "appKey") {
            if (isPlainText(value)) continue;
            error = entry + " must be a text without spaces";
            return false;
        }
        if (key != "wechat" && key != "weibo" && key != "qq" && key != "qzone") {
            error = entry + " is unknown (appKey, wechat, weibo, qq and qzone are)";
            return false;
        }
        // A value that is not an object is looped over as an empty one, so isPlainText sees the
        // fields of real objects alone. An object without fields passes.
        bool texts = value.is_object();
        for (const auto& field : texts ? value : fd::Value::object()) texts = texts && isPlainText(field);
        if (!texts) {
            error = entry + " must be an object of texts without spaces";
            return false;
        }
        if (key == "wechat" && value.contains("appId")) {
            error = entry + ": WeChat's application id is the setting \"wechat_app_id\"";
            return false;
        }
    }
    return true;
}

}  // namespace

// These are keys of the settings file, not member names. A new setting in readSettings whose value
// is a secret needs its key added here too.
const std::vector<std::string>& AccountSettings::secretKeys() {
    static const std::vector<std::string> keys = {"vcode_suffix", "ticket_word", "private_key_password",
                                                  "social_platforms"};
    return keys;
}

// Stops at the first bad key, with error set, and returns none, so the caller gets a full set of
// checked overrides or nothing. Settings that are not an object count as having no keys, not as an
// error.
std::optional<AccountSettings::Overrides> AccountSettings::readSettings(const fd::Value& settings, std::string& error) {
    Overrides overrides;
    if (!settings.is_object()) return overrides;
    // True means go on: an absent key leaves the optional unset, which apply reads as keeping the
    // present value. False comes with error filled in.
    auto text = [&](const char* key, std::optional<std::string>& into) {
        if (!settings.contains(key)) return true;
        if (!isPlainText(settings[key])) {
            error = std::string("\"") + key + "\" must be a text without spaces";
            return false;
        }
        into = settings[key].get<std::string>();
        return true;
    };
    // The chain ends at the first failure, so error names that key and is not overwritten by a
    // later one.
    if (!text("vcode_suffix", overrides.vcodeSuffix) || !text("ticket_word", overrides.ticketWord) ||
        !text("private_key_password", overrides.privateKeyPassword))
        return std::nullopt;
    auto address = [&](const char* key, std::optional<std::string>& into) {
        if (!settings.contains(key)) return true;
        if (!isAddress(settings[key])) {
            error = std::string("\"") + key + "\" must be an http:// or https:// address with a host (and a port of 0 to 65535, if any)";
            return false;
        }
        // Closing slashes go, several in a row too, so that a path starting with "/" can follow
        // without doubling it.
        std::string host = settings[key].get<std::string>();
        while (!host.empty() && host.back() == '/') host.pop_back();
        into = host;
        return true;
    };
    if (!address("wechat_api", overrides.weChatApiHost) || !address("phone_check_api", overrides.phoneCheckHost) ||
        !address("captcha_api", overrides.captchaHost) || !address("passport_secure", overrides.securePassportHost))
        return std::nullopt;
    // The passport's phone-binding requests carry the phone number: never over plain http.
    if (overrides.securePassportHost && overrides.securePassportHost->rfind("https://", 0) != 0) {
        error = "\"passport_secure\" must be an https:// address";
        return std::nullopt;
    }
    if (settings.contains("risk_alert_domains")) {
        const fd::Value& list = settings["risk_alert_domains"];
        std::vector<std::string> domains;
        // Breaks at the first entry that is not a host name, leaving domains shorter than the
        // list: with the second of three bad it is 1 against 3, which the size test below refuses.
        // An empty list gives 0 against 0 and is accepted.
        for (const auto& domain : list.is_array() ? list : fd::Value::array()) {
            if (!domain.is_string() || !fd::isHostName(domain.get_ref<const std::string&>())) break;
            domains.push_back(domain.get<std::string>());
        }
        if (!list.is_array() || domains.size() != list.size()) {
            error = "\"risk_alert_domains\" must be a list of host names";
            return std::nullopt;
        }
        overrides.riskAlertDomains = domains;
    }
    if (settings.contains("social_platforms")) {
        if (!checkKitRegistration(settings["social_platforms"], error)) return std::nullopt;
        overrides.kitRegistration = settings["social_platforms"];
    }
    if (settings.contains("wechat_app_id")) {
        const fd::Value& id = settings["wechat_app_id"];
        if (!id.is_string() || !IMShareKitKeys::isWeChatAppId(id.get<std::string>())) {
            error = "\"wechat_app_id\" must be \"wx\" and 16 lower-case hexadecimal digits";
            return std::nullopt;
        }
        overrides.weChatAppId = id.get<std::string>();
    }
    return overrides;
}

// Takes no lock itself: the setters lock mutex_, and a std::mutex must not be locked twice by one
// thread.
void AccountSettings::apply(const Overrides& overrides) {
    if (overrides.vcodeSuffix) setVcodeSuffix(*overrides.vcodeSuffix);
    if (overrides.ticketWord) setTicketWord(*overrides.ticketWord);
    if (overrides.weChatApiHost) setWeChatApiHost(*overrides.weChatApiHost);
    if (overrides.riskAlertDomains) setRiskAlertDomains(*overrides.riskAlertDomains);
    if (overrides.phoneCheckHost) setPhoneCheckHost(*overrides.phoneCheckHost);
    if (overrides.captchaHost) setCaptchaHost(*overrides.captchaHost);
    if (overrides.securePassportHost) setSecurePassportHost(*overrides.securePassportHost);
    if (overrides.kitRegistration) {
        // Platforms left out keep their registration.
        fd::Value kit = kitRegistration();
        // Replaces whole entries, not single fields: a "weibo" object holding just "appKey" drops
        // the former "appSecret" and "redirectUri", while an absent "qq" stays.
        for (const auto& [key, value] : overrides.kitRegistration->items()) kit[key] = value;
        setKitRegistration(kit);
    }
    if (overrides.privateKeyPassword) OvCryptor::setPrivateKeyPassword(*overrides.privateKeyPassword);
    if (overrides.weChatAppId) IMShareKitKeys::settings().weChatAppId = *overrides.weChatAppId;
}

std::string AccountSettings::phoneCheckHost() {
    std::lock_guard lock(mutex_);
    return phoneCheckHost_;
}

void AccountSettings::setPhoneCheckHost(std::string value) {
    std::lock_guard lock(mutex_);
    phoneCheckHost_ = std::move(value);
}

std::string AccountSettings::captchaHost() {
    std::lock_guard lock(mutex_);
    return captchaHost_;
}

void AccountSettings::setCaptchaHost(std::string value) {
    std::lock_guard lock(mutex_);
    captchaHost_ = std::move(value);
}

// An explicit host wins; otherwise the address is worked out on each call, so it follows a later
// change of the passport host. The inner block lets go of mutex_ before ServiceHosts is asked, so
// its code does not run under this lock.
std::string AccountSettings::securePassportHost() {
    {
        std::lock_guard lock(mutex_);
        if (!securePassportHost_.empty()) return securePassportHost_;
    }
    std::string base = ServiceHosts::shared().passportHost();
    if (base.rfind("http://", 0) == 0) base = "https://" + base.substr(7);
    return base;
}

void AccountSettings::setSecurePassportHost(std::string value) {
    std::lock_guard lock(mutex_);
    securePassportHost_ = std::move(value);
}
