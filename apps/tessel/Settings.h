#pragma once

#include "foundation/Value.h"
#include "shell/state/ServiceAddresses.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tessel {

// The runner's configuration: one base address per server, read from a JSON object such as
//   {"web_api": "https://api.example.test", "passport": "http://127.0.0.1:18082"}
// and "messaging_fallback", the messaging server used when the server list offers none
// ("host:port"), "private_key_password" (the app key's password) and "max_reply_bytes" (the
// largest HTTP reply body taken). Keys left out keep their defaults, which point at the local peers on
// 127.0.0.1 (ports 18080 to 18085, HTTPS 18443, messaging 18090). A local address on port 0 puts
// its local peer on a free port (see LocalPeers). The account keys of
// AccountSettings ("vcode_suffix", "ticket_word", "wechat_api", "risk_alert_domains",
// "social_platforms", "wechat_app_id") are optional; left out, the app's own values hold, which
// the local peers share. Other keys are kept as given.
class Settings {
public:
    // "product_host" (serves the messaging server list), "web_api" (also takes the usage
    // reports), "passport", "picture_upload", "map" (city lookups), "pay_centre" (https only).
    static const std::vector<std::string>& serverKeys();
    static std::string defaultAddress(const std::string& key);

    // The address of the local HTTPS peer, which serves what must go over https.
    static constexpr const char* kLocalHttpsAddress = "https://127.0.0.1:18443";
    // Addresses of services whose defaults follow other settings: "phone_check_api" and
    // "captcha_api" take web_api's address, "passport_secure" (https only) the local HTTPS
    // peer's (AccountSettings checks their values); the recruiting hosts "recruit_publish",
    // "resume_site" and "fast_hire", the share-information service "share_info" (a ticket host),
    // the image host "image_host", the paid-service pages' "business_web" (a ticket host)
    // and the fast-hire web host "fast_hire_web" take web_api's address,
    // and so does "template_site" (the job category templates' version file and archive); so do
    // the feedback service "feedback", the help pages' "product_site" and the share page's
    // "portal" (all three ticket hosts); "pay_centre_http", the pay centre's plain-HTTP pages, takes
    // the pay centre's host under http (a local pay centre: web_api's address); "top_rules", the
    // top-placement rules page's host (plain http), takes web_api's address.
    static const std::vector<std::string>& serviceKeys();
    // Every address the settings name (servers and services), in the order of the keys.
    std::vector<std::string> addresses() const;
    // Every address setting at its effective value, for ServiceAddresses: the servers, the
    // services, the circle's picture servers, the image domain, the messaging fallback
    // ("host:port"), the app store's host and id, and every other key holding an http:// or
    // https:// address.
    ServiceAddresses::Table serviceAddresses() const;

    Settings();  // every server at its default

    // Values nested deeper than this are refused before parsing.
    static constexpr int kMaxNesting = 64;
    static std::optional<Settings> fromJson(std::string_view text, std::string& error);
    // Reads only a regular file (not a FIFO, device or folder).
    static std::optional<Settings> load(const std::string& path, std::string& error);
    // Writes the settings as indented JSON, owner-only (0600), atomically (temporary file, then rename).
    bool save(const std::string& path, std::string& error) const;

    // The base address of a server key; empty for an unknown key.
    std::string address(const std::string& key) const;
    // Accepts an http:// or https:// address with a host; false (and why) otherwise.
    bool setAddress(const std::string& key, const std::string& url, std::string& error);

    static constexpr const char* kMessagingFallback = ServiceAddresses::kMessagingFallback;
    static constexpr const char* kDefaultMessagingFallback = "127.0.0.1:18090";
    // The messaging fallback server as (host, port).
    std::pair<std::string, int> messagingFallback() const;
    // Accepts what parseServer accepts; false otherwise.
    bool setMessagingFallback(const std::string& server);
    // "host:port" with a plain host name or IPv4 address and a port of 0 to 65535 (0: a free
    // port for the local messaging peer).
    static std::optional<std::pair<std::string, int>> parseServer(const std::string& text);

    // The PKCS#12 password of the app's private key (the key holders use it; the key holders'
    // default unless set).
    static constexpr const char* kPrivateKeyPassword = "private_key_password";
    std::string privateKeyPassword() const;

    // The largest HTTP reply body taken, in bytes (an integer of at least 1; 32 MiB by default).
    static constexpr const char* kMaxReplyBytes = "max_reply_bytes";
    size_t maxReplyBytes() const;

    static bool isRecruitKey(const std::string& key);

    static constexpr const char* kPayCentre = ServiceAddresses::kPayCentre;
    static constexpr const char* kPayCentreHttp = ServiceAddresses::kPayCentreHttp;
    // The pay centre's reply cipher: a 48-character key text and an 8-digit vector (secrets,
    // hidden in the log; the payment module's defaults, which the local pay centre shares).
    static constexpr const char* kPayCentreKey = "pay_centre_key";
    static constexpr const char* kPayCentreIv = "pay_centre_iv";
    std::string payCentreKey() const;
    std::string payCentreIv() const;

    // The word the recruiting requests' key is made with (a secret, hidden in the log; the
    // app's default unless set).
    static constexpr const char* kRequestKeyWord = "request_key_word";
    std::string requestKeyWord() const;

    // The app store's host and the app's id there (the settings' rating and update pages); the
    // settings library's defaults unless set.
    // "position" (DevicePosition::kKey), where the device is: "LAT,LON[,ADDRESS]"; left out,
    // location services are switched off. Read with text().
    static constexpr const char* kAppStore = ServiceAddresses::kAppStore;
    static constexpr const char* kAppStoreId = ServiceAddresses::kAppStoreId;
    std::optional<std::string> text(const char* key) const;

    // The circle's picture servers (thumbnails, full pictures, my praises' post pictures): bases
    // ending in "/"; the web API's address and "/" unless set.
    static constexpr const char* kCircleThumb = ServiceAddresses::kCircleThumb;
    static constexpr const char* kCircleFull = ServiceAddresses::kCircleFull;
    static constexpr const char* kCirclePicture = ServiceAddresses::kCirclePicture;
    static bool isCircleKey(const std::string& key);
    std::string circleBase(const std::string& key) const;

    // The image content-delivery domain behind the eight picture hosts "pic1." to "pic8.": a host
    // name (letters, digits, "-" and dots, no scheme or port); "img.tessel.local" unless set.
    static constexpr const char* kImageDomain = ServiceAddresses::kImageDomain;
    std::string imageDomain() const;
    // The eight picture hosts of the image domain ("pic1.img.tessel.local" ...).
    std::vector<std::string> pictureHosts() const;

    const fd::Value& toValue() const { return values_; }
    // The values with every secret hidden, for the log.
    fd::Value withoutSecrets() const;

    // For the local peers (LocalPeers reads them): true or false; a whole number of chat messages
    // the messaging peer answers (0 to kMaxAnsweredSends); an object of paths (each starting with
    // "/") and the seconds their replies wait (more than 0, at most kMaxSlowReplySeconds).
    static constexpr const char* kLocalPeersApart = "local_peers_apart";
    static constexpr const char* kMessagingAnsweredSends = "messaging_answered_sends";
    static constexpr int kMaxAnsweredSends = 1000000;
    static constexpr const char* kSlowReplies = "slow_replies";
    static constexpr double kMaxSlowReplySeconds = 60;

private:
    fd::Value values_;
};

}  // namespace tessel
