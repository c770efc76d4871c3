#include "account/AccountSettings.h"

#include "base/net/keys/OvCryptor.h"

namespace {

constexpr const char* kDefaultVcodeSuffix = "Tq7x";
constexpr const char* kDefaultTicketWord = "tesselword";
constexpr const char* kDefaultWeChatApiHost = "https://api.weixin.qq.com";

}  // namespace

AccountSettings& AccountSettings::shared() {
    static AccountSettings settings;
    return settings;
}

AccountSettings::AccountSettings() { resetForTesting(); }

void AccountSettings::resetForTesting() {
    std::lock_guard lock(mutex_);
    vcodeSuffix_ = kDefaultVcodeSuffix;
    ticketWord_ = kDefaultTicketWord;
    weChatApiHost_ = kDefaultWeChatApiHost;
    certificate_ = kEmbeddedPassportCertificate;
    riskDomains_ = {"ostrel.com"};
    // Our own values, of the forms the platforms use.
    kit_ = fd::Value{{"appKey", "5c1e9a03b7d4"},
                     {"wechat", {{"appId", "wx3f7a19c2d05e8b64"}, {"appSecret", "9d2c4e7f1a3b5c6d8e0f2a4b6c8d0e1f"}}},
                     {"weibo",
                      {{"appKey", "3918402756"},
                       {"appSecret", "b7e1c3d5f7a9b1c3d5e7f9a1b3c5d7e9"},
                       {"redirectUri", "https://api.weibo.com/oauth2/default.html"}}},
                     {"qq", {{"appId", "1104632875"}}},
                     {"qzone", {{"appSecret", "Tq8wZr3nLx5vKp2m"}}}};
}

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
    for (unsigned char c : value.get_ref<const std::string&>())
        if (c <= ' ' || c == 0x7f) return false;
    return true;
}

bool isAddress(const fd::Value& value) {
    if (!isPlainText(value)) return false;
    const std::string& text = value.get_ref<const std::string&>();
    size_t start = text.rfind("https://", 0) == 0 ? 8 : text.rfind("http://", 0) == 0 ? 7 : 0;
    return start != 0 && text.size() > start && text[start] != '/' && text[start] != ':';
}

}  // namespace

const std::vector<std::string>& AccountSettings::secretKeys() {
    static const std::vector<std::string> keys = {"vcode_suffix", "ticket_word", "private_key_password",
                                                  "social_platforms"};
    return keys;
}

std::optional<AccountSettings::Overrides> AccountSettings::readSettings(const fd::Value& settings, std::string& error) {
    Overrides overrides;
    if (!settings.is_object()) return overrides;
    auto text = [&](const char* key, std::optional<std::string>& into) {
        if (!settings.contains(key)) return true;
        if (!isPlainText(settings[key])) {
            error = std::string("\"") + key + "\" must be a text without spaces";
            return false;
        }
        into = settings[key].get<std::string>();
        return true;
    };
    if (!text("vcode_suffix", overrides.vcodeSuffix) || !text("ticket_word", overrides.ticketWord) ||
        !text("private_key_password", overrides.privateKeyPassword))
        return std::nullopt;
    if (settings.contains("wechat_api")) {
        if (!isAddress(settings["wechat_api"])) {
            error = "\"wechat_api\" must be an http:// or https:// address";
            return std::nullopt;
        }
        std::string host = settings["wechat_api"].get<std::string>();
        while (!host.empty() && host.back() == '/') host.pop_back();
        overrides.weChatApiHost = host;
    }
    if (settings.contains("risk_alert_domains")) {
        const fd::Value& list = settings["risk_alert_domains"];
        std::vector<std::string> domains;
        for (const auto& domain : list.is_array() ? list : fd::Value::array()) {
            if (!isPlainText(domain)) break;
            domains.push_back(domain.get<std::string>());
        }
        if (!list.is_array() || domains.size() != list.size()) {
            error = "\"risk_alert_domains\" must be a list of host names";
            return std::nullopt;
        }
        overrides.riskAlertDomains = domains;
    }
    if (settings.contains("social_platforms")) {
        if (!settings["social_platforms"].is_object()) {
            error = "\"social_platforms\" must be an object";
            return std::nullopt;
        }
        overrides.kitRegistration = settings["social_platforms"];
    }
    return overrides;
}

void AccountSettings::apply(const Overrides& overrides) {
    if (overrides.vcodeSuffix) setVcodeSuffix(*overrides.vcodeSuffix);
    if (overrides.ticketWord) setTicketWord(*overrides.ticketWord);
    if (overrides.weChatApiHost) setWeChatApiHost(*overrides.weChatApiHost);
    if (overrides.riskAlertDomains) setRiskAlertDomains(*overrides.riskAlertDomains);
    if (overrides.kitRegistration) {
        // Platforms left out keep their registration.
        fd::Value kit = kitRegistration();
        for (const auto& [key, value] : overrides.kitRegistration->items()) kit[key] = value;
        setKitRegistration(kit);
    }
    if (overrides.privateKeyPassword) OvCryptor::setPrivateKeyPassword(*overrides.privateKeyPassword);
}
