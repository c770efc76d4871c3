#pragma once

#include "foundation/Value.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

// Deployment values of the account side, each a setting with a default of our own: the
// request-proof words the passport and the web API expect, WeChat's API host, the web domains
// an account-risk page may be on, and the certificate whose key enciphers passwords. None of
// them is ever logged.
class AccountSettings {
public:
    static const char* const kEmbeddedPassportCertificate;  // Base64 of a DER X.509 certificate

    static AccountSettings& shared();

    // Four letters and digits after account, device and "1" in the passport check code.
    std::string vcodeSuffix();
    void setVcodeSuffix(std::string value);
    // Ten lower-case letters after the open id in the social ticket request's "md5".
    std::string ticketWord();
    void setTicketWord(std::string value);
    // Scheme, host and optional port of WeChat's public API, without a closing "/".
    std::string weChatApiHost();
    void setWeChatApiHost(std::string value);
    // Bases of the phone-check and captcha services (plain http by default; https is verified)
    // and of the passport's phone-binding requests (https; by default the passport's own
    // address with the https scheme).
    std::string phoneCheckHost();
    void setPhoneCheckHost(std::string value);
    std::string captchaHost();
    void setCaptchaHost(std::string value);
    std::string securePassportHost();
    void setSecurePassportHost(std::string value);
    // Hosts (and their subdomains) an account-risk alert may open.
    std::vector<std::string> riskAlertDomains();
    void setRiskAlertDomains(std::vector<std::string> domains);
    // Base64 of the DER certificate; an unreadable one leaves the encryptor without a key.
    std::string passportCertificate();
    void setPassportCertificate(std::string base64);

    // The share-and-login kit's registration: {"appKey", "wechat": {appSecret},
    // "weibo": {appKey, appSecret, redirectUri}, "qq": {appId}, "qzone": {appSecret}}; WeChat's
    // application id is the app's one (IMShareKitKeys::weChatAppId).
    fd::Value kitRegistration();
    void setKitRegistration(fd::Value values);

    // What a settings file may set, each key optional: "vcode_suffix", "ticket_word",
    // "wechat_api" (an http or https address), "risk_alert_domains" (host names),
    // "private_key_password" (the PKCS#12 password of the token-app hand-over) and
    // "social_platforms" (the kit's registration, as above, every entry checked),
    // "wechat_app_id" (WeChat's application id, for the login kit, the share kit and the
    // returns), "phone_check_api", "captcha_api" and "passport_secure" (addresses).
    struct Overrides {
        std::optional<std::string> vcodeSuffix, ticketWord, weChatApiHost, privateKeyPassword;
        std::optional<std::string> phoneCheckHost, captchaHost, securePassportHost;
        std::optional<std::vector<std::string>> riskAlertDomains;
        std::optional<fd::Value> kitRegistration;
        std::optional<std::string> weChatAppId;
    };
    // None, and why, when a key holds a value of the wrong kind.
    static std::optional<Overrides> readSettings(const fd::Value& settings, std::string& error);
    // The keys whose values are secrets: never logged.
    static const std::vector<std::string>& secretKeys();
    // Keys left out keep their values.
    void apply(const Overrides& overrides);

    void resetForTesting();

private:
    AccountSettings();
    std::mutex mutex_;
    std::string vcodeSuffix_, ticketWord_, weChatApiHost_, certificate_;
    std::string phoneCheckHost_, captchaHost_, securePassportHost_;
    std::vector<std::string> riskDomains_;
    fd::Value kit_;
};
