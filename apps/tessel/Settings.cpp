/*
 * Keeps the runner's configuration as one JSON object and answers typed questions about it. The
 * constructor fills in defaults, fromJson lays a checked JSON text over them, load feeds fromJson
 * from a file, and save writes the object back. The getters look a value up at the time of the
 * call, and most of them fall back to a default when it is absent or of another kind. Service
 * defaults are derived from server values, so the servers have to be settled before the services,
 * both in the constructor and in fromJson.
 */
#include "Settings.h"

#include "DevicePosition.h"

#include "account/AccountSettings.h"
#include "foundation/AddressText.h"
#include "net/HttpTransport.h"
#include "net/ServiceHosts.h"
#include "net/keys/OvCryptor.h"
#include "storage/memory/IMMemMgr.h"
#include "payment/net/PayQvCentre.h"
#include "shell/state/IMAppStorePage.h"
#include "hub/net/JobRequestKey.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tessel {

namespace {

// Copying and printing a parsed value recurse once per level, so a deeply nested file would
// exhaust the stack: the depth is checked on the text before anything is parsed.
bool nestedWithin(std::string_view text, int limit)
{
    // Counts open brackets without matching their kinds; malformed text may pass and is left to
    // the parser. With a limit of 2, "[[1]]" reaches depth 2 and passes, while "[[[" stops at its
    // third bracket.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            // Skips the escaped character, so that an escaped quote does not end the string and
            // brackets after it are not taken for nesting.
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// 1 to `most` ASCII digits.
bool isDigits(const std::string& text, size_t most)
{
    if (text.empty() || text.size() > most)
        return false;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

// An empty object passes: no path is then slowed.
bool isSlowReplies(const fd::Value& value)
{
    if (!value.is_object())
        return false;
    for (const auto& [path, seconds] : value.items()) {
        // The tests run from left to right: front() needs a non-empty path, and the number is read
        // only once the value is known to be one. Writing !(x > 0) refuses NaN along with 0 and
        // negatives; exactly 60 still passes.
        if (path.empty() || path.front() != '/' || !seconds.is_number() || !(seconds.get<double>() > 0) ||
            seconds.get<double>() > Settings::kMaxSlowReplySeconds)
            return false;
    }
    return true;
}

}  // namespace

// The order is part of the meaning: defaultAddress adds a key's index to 18080, so inserting or
// moving a key shifts the default ports of those around it.
const std::vector<std::string>& Settings::serverKeys()
{
    static const std::vector<std::string> keys = {"product_host",   "web_api", "passport",
                                                  "picture_upload", "map",     "pay_centre"};
    return keys;
}

// The empty result doubles as the test for "not a server key", which fromJson uses to choose a
// branch.
std::string Settings::defaultAddress(const std::string& key)
{
    const auto& keys = serverKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key)
            return (key == kPayCentre ? "https://127.0.0.1:" : "http://127.0.0.1:") + std::to_string(18080 + i);
    }
    return {};
}

// A key added here takes web_api's address by default unless serviceDefault names it. Its check in
// fromJson is chosen separately, by isRecruitKey or a branch there.
const std::vector<std::string>& Settings::serviceKeys()
{
    static const std::vector<std::string> keys = {"phone_check_api", "captcha_api", "passport_secure",
                                                  "recruit_publish", "resume_site",  "fast_hire",
                                                  "share_info",      "image_host",      "business_web",
                                                  "template_site",   "fast_hire_web",
                                                  "feedback",        "product_site",
                                                  "portal",          "pay_centre_http",
                                                  "feature_pages",   "top_rules"};
    return keys;
}

// Duplicates are kept: with the defaults, web_api's address appears once for itself and again for
// each service that follows it.
std::vector<std::string> Settings::addresses() const
{
    std::vector<std::string> out;
    for (const auto* keys : {&serverKeys(), &serviceKeys()}) {
        for (const auto& key : *keys) {
            if (const std::string value = address(key); !value.empty())
                out.push_back(value);
        }
    }
    return out;
}

// Fills the table in layers, a later assignment replacing an earlier one under the same key. The
// first pass picks up addresses under keys this class does not know; the later ones put in the
// effective values of the known keys.
ServiceAddresses::Table Settings::serviceAddresses() const
{
    ServiceAddresses::Table table;
    for (const auto& [key, value] : values_.items()) {
        if (value.is_string() && fd::isServerAddress(value.get<std::string>()))
            table[key] = value.get<std::string>();
    }
    for (const auto* keys : {&serverKeys(), &serviceKeys()}) {
        for (const auto& key : *keys)
            table[key] = address(key);
    }
    for (const char* key : {kCircleThumb, kCircleFull, kCirclePicture})
        table[key] = circleBase(key);
    table[kImageDomain] = imageDomain();
    // The text is rebuilt from the parsed pair, so it comes out normalised: a setting of
    // "host:0080" is listed as "host:80".
    const auto [fallbackHost, fallbackPort] = messagingFallback();
    table[kMessagingFallback] = fallbackHost + ":" + std::to_string(fallbackPort);
    table[kAppStore] = text(kAppStore).value_or(IMAppStorePage::kDefaultHost);
    table[kAppStoreId] = text(kAppStoreId).value_or(IMAppStorePage::kDefaultAppId);
    return table;
}

namespace {

// The pay centre's host under http. A local pay centre's pages come from the local HTTP peer
// that serves web_api (every local HTTP peer serves every role).
std::string payCentreHttpDefault(const fd::Value& values)
{
    // Both values must already be present as strings, which is why callers settle the server keys
    // first.
    const std::string host = ServiceHosts::hostOf(values.at(Settings::kPayCentre).get<std::string>());
    const std::string webApi = values.at("web_api").get<std::string>();
    // web_api is borrowed only when it is plain http, since this key must not hold an https
    // address. With web_api on https, a local pay centre yields its own host under http instead.
    if ((host == "127.0.0.1" || host == "localhost" || host == "::1") && webApi.rfind("http://", 0) == 0)
        return webApi;
    return "http://" + (host.find(':') != std::string::npos ? "[" + host + "]" : host);
}

// The default of a service key: web_api's address, or the local HTTPS peer's where https is needed.
fd::Value serviceDefault(const std::string& key, const fd::Value& values)
{
    if (key == Settings::kPayCentreHttp)
        return payCentreHttpDefault(values);
    return key == "passport_secure" ? fd::Value(Settings::kLocalHttpsAddress) : values.at("web_api");
}

}  // namespace

Settings::Settings() : values_(fd::Value::object())
{
    for (const auto& key : serverKeys())
        values_[key] = defaultAddress(key);
    for (const auto& key : serviceKeys())
        values_[key] = serviceDefault(key, values_);
    values_[kMessagingFallback] = kDefaultMessagingFallback;
    values_[kPrivateKeyPassword] = OvCryptor::kDefaultPrivateKeyPassword;
    values_[kRequestKeyWord] = JobRequestKey::kDefaultWord;
    values_[kMaxReplyBytes] = HttpTransport::kDefaultMaxReplyBytes;
    values_[kPayCentreKey] = payqv::PayQvCentre::kDefaultKeyText;
    values_[kPayCentreIv] = payqv::PayQvCentre::kDefaultIv;
    values_[kImageDomain] = IMMemMgr::kDefaultImageDomain;
}

std::string Settings::imageDomain() const
{
    auto it = values_.find(kImageDomain);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : IMMemMgr::kDefaultImageDomain;
}

std::vector<std::string> Settings::pictureHosts() const
{
    std::vector<std::string> hosts;
    for (const auto& label : IMMemMgr::imageHostLabels())
        hosts.push_back(label + "." + imageDomain());
    return hosts;
}

std::string Settings::payCentreKey() const
{
    auto it = values_.find(kPayCentreKey);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : payqv::PayQvCentre::kDefaultKeyText;
}

std::string Settings::payCentreIv() const
{
    auto it = values_.find(kPayCentreIv);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : payqv::PayQvCentre::kDefaultIv;
}

// Selects the keys that fromJson checks as plain string addresses. A service key that is neither
// listed here nor named in a branch there is stored by the last branch without a check in that
// loop.
bool Settings::isRecruitKey(const std::string& key)
{
    return key == "recruit_publish" || key == "resume_site" || key == "fast_hire" || key == "share_info" ||
           key == "image_host" || key == "fast_hire_web" || key == "feedback" || key == "product_site" ||
           key == "portal";
}

std::string Settings::requestKeyWord() const
{
    auto it = values_.find(kRequestKeyWord);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : JobRequestKey::kDefaultWord;
}

// Treats an empty string like a missing value, so callers can supply their own default with
// value_or; address() does not make this distinction.
std::optional<std::string> Settings::text(const char* key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
    return it->get<std::string>();
}

bool Settings::isCircleKey(const std::string& key)
{
    return key == kCircleThumb || key == kCircleFull || key == kCirclePicture;
}

std::string Settings::circleBase(const std::string& key) const
{
    if (isCircleKey(key) && values_.contains(key) && values_.at(key).is_string())
        return values_.at(key).get<std::string>();
    return address("web_api") + "/";
}

// The key itself is not checked, and on refusal the old value stays. Services that took their
// default from web_api or pay_centre are not derived again here; fromJson does that after its
// loop.
bool Settings::setAddress(const std::string& key, const std::string& url, std::string& error)
{
    if (!fd::isServerAddress(url)) {
        error = "\"" + key + "\" must be an http:// or https:// address with a host (and a port of 0 to 65535, if any), not \"" +
                url + "\"";
        return false;
    }
    values_[key] = url;
    return true;
}

std::optional<std::pair<std::string, int>> Settings::parseServer(const std::string& text)
{
    // Splits at the last colon; position 0 means an empty host and the final position an empty
    // port. Earlier colons stay in the host and are refused below, so "::1:80" gives nothing.
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return std::nullopt;
    const std::string host = text.substr(0, colon);
    for (char c : host) {
        // The cast matters: isalnum is undefined for negative values, which a plain char can hold
        // for non-ASCII bytes.
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'))
            return std::nullopt;
    }
    int port = 0;
    for (char c : text.substr(colon + 1)) {
        // Testing the port before it is multiplied keeps it at 655359 or less, so a long run of
        // digits cannot overflow the int.
        if (!std::isdigit(static_cast<unsigned char>(c)) || port > 65535)
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    // Catches a number that passes the limit on its last digit: "70000" leaves the loop as 70000
    // because no further digit triggers the test there.
    if (port > 65535)
        return std::nullopt;
    return std::make_pair(host, port);
}

// Stores the text and not the parsed pair; messagingFallback parses it again when asked.
bool Settings::setMessagingFallback(const std::string& server)
{
    if (!parseServer(server))
        return false;
    values_[kMessagingFallback] = server;
    return true;
}

std::pair<std::string, int> Settings::messagingFallback() const
{
    auto it = values_.find(kMessagingFallback);
    if (it != values_.end() && it->is_string()) {
        if (auto server = parseServer(it->get<std::string>()))
            return *server;
    }
    // Dereferenced without a test, so the default constant must remain a text that parseServer
    // accepts.
    return *parseServer(kDefaultMessagingFallback);
}

std::string Settings::privateKeyPassword() const
{
    auto it = values_.find(kPrivateKeyPassword);
    return it != values_.end() && it->is_string() ? it->get<std::string>() : OvCryptor::kDefaultPrivateKeyPassword;
}

size_t Settings::maxReplyBytes() const
{
    auto it = values_.find(kMaxReplyBytes);
    // The conversion to size_t loses nothing for a value read by fromJson, which refuses numbers
    // above the size_t maximum.
    return it != values_.end() && it->is_number_unsigned() ? size_t(it->get<uint64_t>())
                                                            : HttpTransport::kDefaultMaxReplyBytes;
}

// Works on a copy, so the real values stay usable. Only keys that are present are replaced, and a
// new secret has to be added to this list or to AccountSettings::secretKeys() to be hidden.
fd::Value Settings::withoutSecrets() const
{
    fd::Value shown = values_;
    for (const char* key : {kPrivateKeyPassword, kRequestKeyWord, kPayCentreKey, kPayCentreIv}) {
        if (shown.contains(key))
            shown[key] = "(hidden)";
    }
    for (const auto& key : AccountSettings::secretKeys()) {
        if (shown.contains(key))
            shown[key] = "(hidden)";
    }
    return shown;
}

std::string Settings::address(const std::string& key) const
{
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string())
        return {};
    return it->get<std::string>();
}

// Stops at the first problem with a message in error and returns nothing, so a caller does not get
// half-read settings.
std::optional<Settings> Settings::fromJson(std::string_view text, std::string& error)
{
    if (!nestedWithin(text, kMaxNesting)) {
        error = "the settings are nested more than " + std::to_string(kMaxNesting) + " levels deep";
        return std::nullopt;
    }
    auto parsed = fd::parseJson(text);
    if (!parsed) {
        error = "the settings are not valid JSON";
        return std::nullopt;
    }
    if (!parsed->is_object()) {
        error = "the settings must be a JSON object";
        return std::nullopt;
    }
    // Account keys are checked together here; in the loop below they match no branch of their own
    // unless they are also named there.
    if (!AccountSettings::readSettings(*parsed, error))
        return std::nullopt;
    Settings settings;
    // The first matching branch wins, so the specific keys must come before the server-key test
    // and the final catch-all.
    for (const auto& [key, value] : parsed->items()) {
        if (key == kMessagingFallback) {
            if (!value.is_string() || !parseServer(value.get<std::string>())) {
                error = "\"" + key + "\" must be a text of the form host:port";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kMaxReplyBytes) {
            // The type is tested before the number is read: -5, 1.5 and "10" are not unsigned
            // numbers, and 0 fails the lower bound. The upper bound matters where size_t is
            // narrower than 64 bits.
            if (!value.is_number_unsigned() || value.get<uint64_t>() < 1 ||
                value.get<uint64_t>() > std::numeric_limits<size_t>::max()) {
                error = "\"" + key + "\" must be a whole number of bytes, at least 1";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (isCircleKey(key)) {
            // back() needs a non-empty text, so the address check has to come first.
            if (!value.is_string() || !fd::isServerAddress(value.get<std::string>()) ||
                value.get<std::string>().back() != '/') {
                error = "\"" + key + "\" must be an http:// or https:// address ending in \"/\" (a port of 0 to 65535, if any)";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (isRecruitKey(key) || key == "template_site" || key == "business_web" || key == "feature_pages" ||
                   key == "top_rules") {
            if (!value.is_string()) {
                error = "\"" + key + "\" must be a string";
                return std::nullopt;
            }
            if (!settings.setAddress(key, value.get<std::string>(), error))
                return std::nullopt;
        } else if (key == kPayCentreKey) {
            if (!value.is_string() || !payqv::PayQvCentre::isKeyText(value.get<std::string>())) {
                error = "\"" + key + "\" must be a text of 48 printable ASCII characters";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kPayCentreIv) {
            if (!value.is_string() || !payqv::PayQvCentre::isIv(value.get<std::string>())) {
                error = "\"" + key + "\" must be a text of 8 digits";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kPayCentreHttp) {
            // rfind with position 0 can match only at the start, which makes this a case-sensitive
            // prefix test; setAddress then checks the rest.
            if (!value.is_string() || value.get<std::string>().rfind("http://", 0) != 0) {
                error = "\"" + key + "\" must be an http:// address";
                return std::nullopt;
            }
            if (!settings.setAddress(key, value.get<std::string>(), error))
                return std::nullopt;
        } else if (key == kImageDomain) {
            if (!value.is_string() || !fd::isHostName(value.get<std::string>())) {
                error = "\"" + key + "\" must be a host name (letters, digits, \"-\" and dots; no scheme or port)";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kAppStore) {
            if (!value.is_string() || !fd::isHostName(value.get<std::string>())) {
                error = "\"" + key + "\" must be a host name (letters, digits, \"-\" and dots; no scheme or port)";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kAppStoreId) {
            // Kept as text because 20 digits can exceed 64 bits and leading zeros would be lost in
            // a number.
            if (!value.is_string() || !isDigits(value.get<std::string>(), 20)) {
                error = "\"" + key + "\" must be a text of 1 to 20 digits";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kLocalPeersApart) {
            if (!value.is_boolean()) {
                error = "\"" + key + "\" must be true or false";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kMessagingAnsweredSends) {
            if (!value.is_number_unsigned() || value.get<uint64_t>() > uint64_t(kMaxAnsweredSends)) {
                error = "\"" + key + "\" must be a whole number from 0 to " + std::to_string(kMaxAnsweredSends);
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kSlowReplies) {
            if (!isSlowReplies(value)) {
                error = "\"" + key + "\" must be an object of paths starting with \"/\", each giving seconds more than 0 "
                        "and at most " + std::to_string(int(kMaxSlowReplySeconds));
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == DevicePosition::kKey) {
            std::string why;
            // Parsed only as a check: the reason in why is dropped for the fixed message, and the
            // original text is what gets stored.
            if (!value.is_string() || !DevicePosition::parse(value.get<std::string>(), why)) {
                error = "\"" + key + "\" must be a text LAT,LON[,ADDRESS] (degrees)";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (key == kPrivateKeyPassword || key == kRequestKeyWord) {
            if (!value.is_string()) {
                error = "\"" + key + "\" must be a string";
                return std::nullopt;
            }
            settings.values_[key] = value;
        } else if (!defaultAddress(key).empty()) {
            if (!value.is_string()) {
                error = "\"" + key + "\" must be a string";
                return std::nullopt;
            }
            if (key == kPayCentre && value.get<std::string>().rfind("https://", 0) != 0) {
                error = "\"" + key + "\" must be an https:// address";
                return std::nullopt;
            }
            if (!settings.setAddress(key, value.get<std::string>(), error))
                return std::nullopt;
        } else {
            // Unknown keys are kept unchanged, so that save writes them out again.
            settings.values_[key] = value;
        }
    }
    for (const auto& key : serviceKeys()) {
        if (!parsed->contains(key))
            settings.values_[key] = serviceDefault(key, settings.values_);
    }
    return settings;
}

std::optional<Settings> Settings::load(const std::string& path, std::string& error)
{
    // Non-blocking open, so a FIFO cannot hang it; then only a regular file is read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        error = "cannot read " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // Examines the open descriptor and not the path, so the file checked is the one read even if
    // the path is replaced meanwhile.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        error = path + " is not a regular file";
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    // A read may return less than a full buffer, so only 0 counts as the end of the file; an
    // interrupted read is repeated.
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            ::close(fd);
            error = "cannot read " + path + ": " + std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0)
            break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    auto settings = fromJson(text, error);
    if (!settings)
        error = path + ": " + error;
    return settings;
}

bool Settings::save(const std::string& path, std::string& error) const
{
    // Owner-only: the file holds the key password.
    const std::string temp = path + ".tmp" + std::to_string(getpid());
    // The temporary name extends the target path, so both lie in the same folder and rename can
    // replace the target in one step. The process id keeps two processes from sharing a name,
    // O_TRUNC empties a leftover file, and O_NOFOLLOW refuses a symbolic link there.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        error = "cannot write " + temp + ": " + std::strerror(errno);
        return false;
    }
    const std::string text = fd::toPrettyJson(values_) + '\n';
    size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        // Leaves the loop on 0 as well, which would otherwise repeat without progress; the short
        // count is noticed below.
        if (n <= 0)
            break;
        written += size_t(n);
    }
    // The mode passed to open applies only to a newly created file, so fchmod sets it on a
    // leftover too. fsync comes before the rename so that the new name does not point to data not
    // yet written out.
    const bool ok = written == text.size() && ::fchmod(fd, 0600) == 0 && ::fsync(fd) == 0;
    ::close(fd);
    if (!ok) {
        error = "cannot write " + temp;
        std::remove(temp.c_str());
        return false;
    }
    // Until this succeeds the old file is untouched, and a failure removes only the temporary one.
    if (std::rename(temp.c_str(), path.c_str()) != 0) {
        error = "cannot replace " + path;
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

}  // namespace tessel
