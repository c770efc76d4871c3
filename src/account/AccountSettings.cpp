#include "account/AccountSettings.h"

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
