#include "LocalPeers.h"

#include "KeptPorts.h"
#include "PrintableText.h"
#include "RecruitingPeers.h"

#include "account/AccountSettings.h"
#include "net/HttpTransport.h"
#include "base/screen/ColorAdditions.h"
#include "connection/server/IMConnectProxy.h"
#include "foundation/AddressText.h"
#include "foundation/AppFolders.h"
#include "peers/http/accounts/AccountService.h"
#include "peers/http/accounts/BindingService.h"
#include "peers/http/circle/CircleService.h"
#include "peers/http/publishing/CompanyRecords.h"
#include "peers/http/defaults/DefaultReplies.h"
#include "peers/http/server/HostPeers.h"
#include "peers/http/store/KeptRecords.h"
#include "peers/http/payment/PayCentreService.h"
#include "peers/http/store/PeerStore.h"
#include "peers/http/defaults/ServicePages.h"
#include "peers/http/server/ServiceReplies.h"
#include "peers/http/server/WallClock.h"
#include "peers/http/messages/RecruitService.h"
#include "peers/http/resumes/ResumeSearchService.h"
#include "peers/http/server/HttpPeer.h"
#include "peers/http/messages/ChatFileService.h"
#include "peers/http/accounts/RecoveryService.h"
#include "peers/http/accounts/RegistrationService.h"
#include "peers/http/server/TestCertificates.h"
#include "peers/messaging/MessagingPeer.h"
#include "services/AlipayKit.h"
#include "services/WeChatKit.h"
#include "hub/net/JobRequestKey.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Image.h"
#include "widgets/share/IMShareKitKeys.h"

#include <cairo.h>
#include <stdlib.h>

#include <algorithm>
#include <iterator>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string_view>

namespace tessel {

namespace {
constexpr const char* kOperationConfigPath = "/misc/operatenew/getconfnewzp";
constexpr const char* kLaunchPicturePath = "/operation/launch.png";
constexpr const char* kCircleOperationPath = "/misc/operatenewzp/getoperatecircle";
constexpr const char* kPopUpPicturePath = "/operation/popwin.png";
constexpr const char* kBannerPicturePath = "/operation/banner.png";
// Kept in the home once shop's recommended job seeker has gone out.
constexpr const char* kDeliveredRecommendationFile = "local-peers-shop-recommendation";
constexpr const char* kDeliveredNoticeFile = "local-peers-notice";
// What a local program sending no end of unknown requests may grow the record by.
constexpr size_t kMaxUnservedKept = 1000;
// The store's records of registered accounts (by user id) and of the company names changed.
constexpr const char* kAccountsKind = "accounts";
constexpr const char* kCompanyNamesKind = "company names";
// The digest of a password recovery gave an account (by user id), which wins over its first one.
constexpr const char* kRecoveredPasswordsKind = "recovered passwords";
// demo's phone, which password recovery knows and which logs in as demo.
constexpr const char* kDemoPhone = "13800000000";
constexpr uint64_t kFirstRegisteredUid = 10000002;
}

LocalPeers::LocalPeers() = default;

LocalPeers::~LocalPeers()
{
    stop();
}

namespace {

// The port (0 to 65535) of "<scheme>127.0.0.1:PORT" or "<scheme>localhost:PORT"; nothing for
// any other address.
std::optional<int> localPortOf(const std::string& address, std::string_view scheme)
{
    if (address.rfind(scheme, 0) != 0)
        return std::nullopt;
    std::string_view rest = std::string_view(address).substr(scheme.size());
    rest = rest.substr(0, rest.find_first_of("/?#"));
    const auto colon = rest.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == rest.size())
        return std::nullopt;
    const std::string_view host = rest.substr(0, colon);
    if (host != "127.0.0.1" && host != "localhost")
        return std::nullopt;
    int port = 0;
    for (char c : rest.substr(colon + 1)) {
        if (c < '0' || c > '9' || port > 65535)
            return std::nullopt;
        port = port * 10 + (c - '0');
    }
    if (port > 65535)
        return std::nullopt;
    return port;
}

// The address with `port` in place of its port 0, when it is a local address of the scheme on
// port 0 ("http://127.0.0.1:0/x" gives "http://127.0.0.1:PORT/x").
std::optional<std::string> withBoundPort(const std::string& address, std::string_view scheme, int port)
{
    if (port <= 0 || localPortOf(address, scheme) != 0)
        return std::nullopt;
    const size_t colon = address.find(':', scheme.size());  // the host has none
    const size_t end = std::min(address.find_first_of("/?#", scheme.size()), address.size());
    return address.substr(0, colon + 1) + std::to_string(port) + address.substr(end);
}

// Every setting that is a local address (http or https, on 127.0.0.1 or localhost), by key, each
// at its effective value: in the settings' order, then the keys left out, at their defaults.
std::vector<std::pair<std::string, std::string>> localAddresses(const Settings& settings)
{
    const auto addresses = settings.serviceAddresses();
    std::vector<std::string> keys;
    for (const auto& [key, value] : settings.toValue().items())
        if (addresses.count(key))
            keys.push_back(key);
    for (const auto& [key, address] : addresses)
        if (!settings.toValue().contains(key))
            keys.push_back(key);
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& key : keys) {
        const std::string& address = addresses.at(key);
        if (localPortOf(address, "http://") || localPortOf(address, "https://"))
            found.emplace_back(key, address);
    }
    return found;
}

// A peer's address and the first setting keys that point at it: "http://127.0.0.1:P (web_api,
// passport, map and 9 more)".
std::string peerNamed(const peer::HttpPeer& httpPeer, const Settings& settings)
{
    const std::string scheme = localPortOf(httpPeer.baseUrl(), "http://") ? "http://" : "https://";
    std::vector<std::string> keys;
    for (const auto& [key, address] : localAddresses(settings))
        if (localPortOf(address, scheme) == httpPeer.port())
            keys.push_back(key);
    std::string named = scheme + "127.0.0.1:" + std::to_string(httpPeer.port());
    for (size_t i = 0; i < keys.size() && i < 3; ++i)
        named += (i == 0 ? " (" : ", ") + keys[i];
    if (keys.size() > 3)
        named += " and " + std::to_string(keys.size() - 3) + " more";
    return keys.empty() ? named : named + ")";
}

// The README's accounts: each starts with the sample data its line there gives.
constexpr uint64_t kSampleAccounts[] = {10000001,
                                        LocalPeers::kShopUid,
                                        LocalPeers::kStoreUid,
                                        LocalPeers::kNewShopUid,
                                        LocalPeers::kCrowdUid,
                                        LocalPeers::kOffersUid,
                                        LocalPeers::kNoticeUid};

bool sampleAccount(uint64_t uid)
{
    return std::find(std::begin(kSampleAccounts), std::end(kSampleAccounts), uid) != std::end(kSampleAccounts);
}

// The second of the home's first start, which the messages sent then carry: the oldest of the
// samples, so their rows sort below the others.
uint64_t firstStartSecond(int64_t firstStartMs)
{
    return static_cast<uint64_t>(firstStartMs / 1000);
}

// A job seeker the service recommends (a type-21 card), sent at the home's first start.
peer::OfflinePageScript shopRecommendation(int64_t firstStartMs)
{
    const auto sent = firstStartSecond(firstStartMs);
    CMsgPBContent message;
    message.set_from_uid(30000101);
    message.set_to_uid(LocalPeers::kShopUid);
    message.set_msg_id(880001);
    message.set_time(sent);
    message.set_time32(static_cast<uint32_t>(sent));
    message.set_msg_type(1);
    message.set_from_source_type(2);
    // The body as the chat writes a card: the kind on "bell", the text on its "content".
    message.set_msg_data("<?xml version=\"1.0\"?>\n<msg n=\"&#x5F20;&#x4F1F;\"><font n=\"&#x5B8B;&#x4F53;\" s=\"12\" "
                         "b=\"0\" i=\"0\" ul=\"0\" c=\"#000000\"/><bell type=\"21\"><content "
                         "c=\"&#x670D;&#x52A1;&#x5458;\"/></bell><text c=\"&#10;\"/></msg>\n");
    peer::OfflinePageScript page;
    page.envelopes.push_back(peer::MessagingPeer::chatEnvelope("notify", message));
    page.lastMsgTime = sent;
    page.lastMsgId = 880001;
    return page;
}

// A system notice for the recruiting assistant whose link is the daily draw's page, sent at the
// home's first start.
peer::OfflinePageScript drawNotice(const std::string& lottery, int64_t firstStartMs)
{
    const auto sent = static_cast<uint32_t>(firstStartSecond(firstStartMs));
    peer::OfflinePageScript page;
    page.envelopes.push_back(peer::MessagingPeer::systemEnvelope(peer::MessagingPeer::recruitNotice(
        "201", peer::MessagingPeer::systemNoticeFields("天天抽奖上线了", "每天登录即可抽奖一次。", lottery), 880101, sent)));
    page.lastMsgTime = sent;
    page.lastMsgId = 880101;
    return page;
}

// An operation's picture: a gift box on the app's orange, `size` points at twice the pixels, as PNG.
std::string giftPicturePng(ui::Size size)
{
    ui::ImageContext context(size, 2, true);
    cairo_t* cr = context.context();
    const ui::Color orange = ColorAdditions::imQvOrangeColor();
    cairo_set_source_rgb(cr, orange.r, orange.g, orange.b);
    cairo_paint(cr);
    const double side = std::min(size.width, size.height) * 0.5;
    const double x = (size.width - side) / 2, y = (size.height - side) / 2 + side * 0.1;
    cairo_set_source_rgb(cr, 1, 0.95, 0.85);
    cairo_rectangle(cr, x, y, side, side * 0.8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.85, 0.2, 0.15);
    cairo_rectangle(cr, x + side * 0.42, y, side * 0.16, side * 0.8);
    cairo_rectangle(cr, x - side * 0.05, y - side * 0.15, side * 1.1, side * 0.2);
    cairo_fill(cr);
    const auto png = context.image()->pngData();
    return std::string(png.begin(), png.end());
}

// The registration's picture code: the characters on a noisy light ground, 90 x 30 points at
// twice the pixels, as PNG. Drawn with cairo's own text, which any thread may use.
std::string pictureCodePng(const std::string& code)
{
    ui::ImageContext context({90, 30}, 2, true);
    cairo_t* cr = context.context();
    cairo_set_source_rgb(cr, 0.93, 0.95, 0.9);
    cairo_paint(cr);
    cairo_set_line_width(cr, 1);
    for (int i = 0; i < 6; ++i) {
        cairo_set_source_rgb(cr, 0.5 + i * 0.07, 0.6, 0.8 - i * 0.08);
        cairo_move_to(cr, i * 15, (i * 7) % 30);
        cairo_line_to(cr, 90 - i * 9, 30 - (i * 11) % 30);
        cairo_stroke(cr);
    }
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 20);
    for (size_t i = 0; i < code.size(); ++i) {
        cairo_save(cr);
        cairo_translate(cr, 10 + i * 19.0, 22);
        cairo_rotate(cr, (i % 2 ? 0.15 : -0.12));
        cairo_set_source_rgb(cr, 0.15 + i * 0.15, 0.2, 0.45 - i * 0.08);
        const char one[2] = {code[i], 0};
        cairo_show_text(cr, one);
        cairo_restore(cr);
    }
    const auto png = context.image()->pngData();
    return std::string(png.begin(), png.end());
}

// Starts the peer on `port`; on port 0, first on the port kept under `name`, and keeps the one it got.
int listenOn(peer::HttpPeer& httpPeer, int port, const std::string& name, KeptPorts& keptPorts)
{
    if (port == 0)
        if (const int kept = keptPorts.portOf(name); kept > 0 && httpPeer.start(kept) == kept)
            return kept;
    const int bound = httpPeer.start(port);
    if (port == 0 && bound > 0)
        keptPorts.set(name, bound);
    return bound;
}

}  // namespace

int LocalPeers::localPort(const std::string& address)
{
    return localPortOf(address, "http://").value_or(0);
}

int LocalPeers::localSecurePort(const std::string& address)
{
    return localPortOf(address, "https://").value_or(0);
}

Settings LocalPeers::withBoundPorts(const Settings& configured, int httpPort, int httpsPort, int messagingPort)
{
    Settings bound = configured;
    std::string ignored;
    for (const auto& [key, value] : configured.toValue().items()) {
        if (!value.is_string())
            continue;
        const std::string text = value.get<std::string>();
        if (key == Settings::kMessagingFallback) {
            // host:port, read as an address of a scheme of its own
            if (auto address = withBoundPort("tcp://" + text, "tcp://", messagingPort))
                bound.setMessagingFallback(address->substr(6));
        } else if (auto address = withBoundPort(text, "http://", httpPort)) {
            bound.setAddress(key, *address, ignored);
        } else if (auto address = withBoundPort(text, "https://", httpsPort)) {
            bound.setAddress(key, *address, ignored);
        }
    }
    return bound;
}

std::string LocalPeers::origin(const std::string& address)
{
    return address.substr(0, address.find_first_of("/?#", address.find("://") + 3));
}

HostGate LocalPeers::hostGate(const ServiceAddresses::Table& addresses) const
{
    HostGate gate;
    for (const auto& [key, address] : addresses) {
        if (fd::isServerAddress(address))
            gate.allow(HostGate::hostOf(address));
    }
    for (const auto& [key, value] : settings_.toValue().items()) {
        if (value.is_array())
            for (const auto& item : value)
                if (item.is_string() && fd::isHostName(item.get<std::string>()))
                    gate.allow(item.get<std::string>());
    }
    const auto at = [&addresses](const char* key) {
        auto it = addresses.find(key);
        return it == addresses.end() ? std::string() : it->second;
    };
    if (auto fallback = Settings::parseServer(at(Settings::kMessagingFallback)))
        gate.allow(fallback->first);
    const int picturePort = localPort(at(ServiceAddresses::kPictureUpload));
    for (const auto& label : IMMemMgr::imageHostLabels()) {
        const std::string host = label + "." + at(Settings::kImageDomain);
        if (picturePort != 0)
            gate.connect(host, 80, "127.0.0.1", picturePort);
        else
            gate.allow(host);
    }
    return gate;
}

int LocalPeers::messagingPort() const
{
    return messaging_ ? messaging_->port() : 0;
}

std::vector<std::string> LocalPeers::unserved() const
{
    std::lock_guard lock(unserved_->mutex);
    return unserved_->lines;
}

void LocalPeers::setOnUnserved(std::function<void()> told)
{
    std::lock_guard lock(unserved_->mutex);
    unserved_->told = std::move(told);
}

std::vector<peer::HttpExchange> LocalPeers::requestsTo(const std::string& path) const
{
    std::vector<peer::HttpExchange> received;
    for (const auto& peer : http_) {
        auto some = peer->requestsTo(path);
        received.insert(received.end(), some.begin(), some.end());
    }
    return received;
}

bool LocalPeers::start(const Settings& configured, std::string& error)
{
    stop();
    if (!serve(configured, fd::AppFolders::shared().home(), error))
        return false;
    trustAuthority();
    connectPaymentKits();
    return true;
}

bool LocalPeers::serve(const Settings& configured, const std::string& home, std::string& error)
{
    // Every peer listens first: a port 0 takes a free one, which the settings then name.
    budget_ = std::make_shared<peer::BodyBudget>();
    const auto [fallbackHost, fallbackPort] = configured.messagingFallback();
    if (fallbackHost == "127.0.0.1" || fallbackHost == "localhost") {
        messaging_ = std::make_unique<peer::MessagingPeer>(budget_);
        if (messaging_->start(fallbackPort) < 0) {
            error = "the local messaging peer cannot listen on port " + std::to_string(fallbackPort);
            shutDown();
            return false;
        }
    }
    std::map<int, peer::HttpPeer*> byPort;        // by the port configured
    std::map<int, peer::HttpPeer*> secureByPort;  // the same
    // With "local_peers_apart", each key on port 0 gets a peer of its own on a free port.
    const bool apart = configured.toValue().contains(kLocalPeersApart) &&
                       configured.toValue().at(kLocalPeersApart).is_boolean() &&
                       configured.toValue().at(kLocalPeersApart).get<bool>();
    std::map<std::string, peer::HttpPeer*> apartByKey;
    // A peer on port 0 takes the port it had at the last start in this home while that one is free.
    KeptPorts keptPorts(home);
    for (const auto& [key, address] : localAddresses(configured)) {
        const auto port = localPortOf(address, "http://");
        if (!port || (byPort.count(*port) && !(apart && *port == 0)))
            continue;
        peer::HttpPeer::Options options;
        options.textOnly = true;
        options.budget = budget_;
        auto httpPeer = std::make_unique<peer::HttpPeer>(options);
        if (listenOn(*httpPeer, *port, apart ? "http " + key : "http", keptPorts) < 0) {
            error = "the local HTTP peer for " + address + " cannot listen on port " + std::to_string(*port);
            shutDown();
            return false;
        }
        (apart && *port == 0 ? apartByKey[key] : byPort[*port]) = httpPeer.get();
        http_.push_back(std::move(httpPeer));
    }
    for (const auto& [key, address] : localAddresses(configured)) {
        const auto port = localPortOf(address, "https://");
        if (!port || (secureByPort.count(*port) && !(apart && *port == 0)))
            continue;
        std::map<int, peer::HttpPeer*> started;
        if (!startSecurePeer(*port, home, apart ? "https " + key : "https", keptPorts, started, error)) {
            shutDown();
            return false;
        }
        (apart && *port == 0 ? apartByKey[key] : secureByPort[*port]) = started[*port];
    }
    keptPorts.save();
    settings_ = withBoundPorts(configured, byPort.count(0) ? byPort[0]->port() : 0,
                               secureByPort.count(0) ? secureByPort[0]->port() : 0, messagingPort());
    std::string unused;
    const auto configuredAddresses = configured.serviceAddresses();
    for (const auto& [key, apartPeer] : apartByKey) {
        const std::string address = configuredAddresses.at(key);
        const std::string_view scheme = address.rfind("https://", 0) == 0 ? "https://" : "http://";
        if (auto bound = withBoundPort(address, scheme, apartPeer->port()))
            settings_.setAddress(key, *bound, unused);
    }
    const Settings& settings = settings_;
    for (auto* ports : {&byPort, &secureByPort}) {
        if (auto free = ports->find(0); free != ports->end()) {
            auto* chosen = free->second;
            ports->erase(free);
            (*ports)[chosen->port()] = chosen;
        }
    }
    for (const auto& [key, apartPeer] : apartByKey)
        (localPortOf(configuredAddresses.at(key), "https://") ? secureByPort : byPort)[apartPeer->port()] = apartPeer;
    // Which peer serves each host key.
    peer::HostPeers hosts;
    for (const auto& [key, address] : localAddresses(settings)) {
        if (const auto port = localPortOf(address, "http://"); port && byPort.count(*port))
            hosts.add(key, *byPort[*port]);
        else if (const auto secure = localPortOf(address, "https://"); secure && secureByPort.count(*secure))
            hosts.add(key, *secureByPort[*secure]);
    }
    listening_.clear();
    for (const auto& [port, httpPeer] : byPort)
        listening_.push_back("http://127.0.0.1:" + std::to_string(port));
    for (const auto& [port, httpsPeer] : secureByPort)
        listening_.push_back("https://127.0.0.1:" + std::to_string(port));
    if (messaging_)
        listening_.push_back("messaging 127.0.0.1:" + std::to_string(messaging_->port()));

    accounts_ = std::make_unique<peer::AccountService>();
    // The request-proof words the app is set to send.
    std::string ignored;
    peer::AccountService::Secrets secrets;
    std::string weChatAppId = IMShareKitKeys::kDefaultWeChatAppId;
    if (auto account = AccountSettings::readSettings(settings.toValue(), ignored)) {
        secrets.vcodeSuffix = account->vcodeSuffix.value_or(secrets.vcodeSuffix);
        secrets.ticketWord = account->ticketWord.value_or(secrets.ticketWord);
        weChatAppId = account->weChatAppId.value_or(weChatAppId);
        accounts_->setSecrets(secrets);
    }
    registration_ = std::make_unique<peer::RegistrationService>();
    recovery_ = std::make_unique<peer::RecoveryService>(secrets.vcodeSuffix);
    recovery_->addPhone(kDemoPhone);
    recovery_->addEmail("demo@example.com");
    binding_ = std::make_unique<peer::BindingService>();
    accounts_->addAccount({"demo", "demo1234", 10000001, "演示账号"});
    accounts_->setPhone(10000001, kDemoPhone);
    if (messaging_) {
        messaging_->setLoginUser(10000001, "demo");
        messaging_->addLoginUser(10000001, kDemoPhone);
        // A login on the connection is answered only as the account its password proves, as the
        // passport checks it, or the account the passport issued its ticket to. The messaging peer
        // stops before the accounts go.
        peer::LoginChecks checks;
        checks.password = [accounts = accounts_.get()](const std::string& account, const std::string& password) {
            return accounts->passwordHolder(account, password);
        };
        checks.ticket = [tickets = accounts_->ticketBook()](const std::string& ticket) { return tickets->holderOf(ticket); };
        messaging_->setLoginChecks(std::move(checks));
    }
    // demo has a company with its trade chosen, a vacancy and (below) a complete company profile,
    // so its login shows no first-run screen; "shop" / "shop1234" is the same with a company
    // profile not yet complete.
    const std::string withCompany = R"({"isvip":1,"companyname":"%s","hasPost":1,"createqy":1,"selectindustry":1})";
    auto membership = [&withCompany](const std::string& company) {
        std::string text = withCompany;
        return text.replace(text.find("%s"), 2, company);
    };
    accounts_->setMembership(10000001, membership("京味餐饮有限公司"));
    accounts_->addAccount({"shop", "shop1234", kShopUid, "小店"});
    accounts_->setMembership(kShopUid, membership("街角小店"));
    // The store first: the samples are dated from the home's first start, which it keeps.
    openStore(home);
    // A kept message goes out once in the home's life, as a service delivers it once.
    auto keptOnceFor = [this, &home](uint64_t uid, const char* deliveredFile, peer::OfflinePageScript page) {
        const std::string delivered = home.empty() ? std::string() : (std::filesystem::path(home) / deliveredFile).string();
        std::error_code ec;
        if (!delivered.empty() && std::filesystem::exists(delivered, ec)) return;
        if (!delivered.empty())
            page.delivered = [delivered] { std::ofstream(delivered) << "delivered\n"; };
        messaging_->enqueueOfflinePageFor(uid, std::move(page));
    };
    if (messaging_) {
        messaging_->addLoginUser(kShopUid, "shop");
        // shop's first login on the connection brings one recommended job seeker (the hub's
        // "精选求职者"), whose chat offers the customer card.
        keptOnceFor(kShopUid, kDeliveredRecommendationFile, shopRecommendation(firstStart_));
    }
    accounts_->addAccount({"store", "store1234", kStoreUid, "小商户"});
    accounts_->setMembership(kStoreUid, R"({"isvip":0,"hasPost":0,"createqy":0,"selectindustry":0})");
    if (messaging_) messaging_->addLoginUser(kStoreUid, "store");
    accounts_->addAccount({"newshop", "newshop1234", kNewShopUid, "新店"});
    accounts_->setMembership(kNewShopUid, R"({"isvip":0,"companyname":"新开小店","hasPost":1,"createqy":1,"selectindustry":0})");
    if (messaging_) messaging_->addLoginUser(kNewShopUid, "newshop");
    accounts_->addAccount({"crowd", "crowd1234", kCrowdUid, "人和"});
    accounts_->setMembership(kCrowdUid, membership("人和餐饮有限公司"));
    if (messaging_) messaging_->addLoginUser(kCrowdUid, "crowd");
    accounts_->addAccount({"offers", "offers1234", kOffersUid, "活动"});
    accounts_->setMembership(kOffersUid, membership("福满餐饮有限公司"));
    if (messaging_) messaging_->addLoginUser(kOffersUid, "offers");
    accounts_->addAccount({"notice", "notice1234", kNoticeUid, "通知"});
    accounts_->setMembership(kNoticeUid, membership("瑞丰餐饮有限公司"));
    if (messaging_) {
        messaging_->addLoginUser(kNoticeUid, "notice");
        keptOnceFor(kNoticeUid, kDeliveredNoticeFile, drawNotice(settings.address("web_api") + "/operation/lottery.html", firstStart_));
    }
    // Registering this phone asks for the picture code first.
    registration_->requirePictureFor(kPictureCodePhone);
    registration_->setDrawnPicture([] { return pictureCodePng(kPictureCode); }, "local-picture-code", kPictureCode);
    // An account registered here logs in like demo, under a user id of its own.
    loadAccounts();
    registration_->setOnRegistered([this](const peer::RegistrationService::Registered& account) {
        const uint64_t uid = nextUid_;
        // Kept with a digest of the password, never the password; an account the store cannot
        // keep is not made.
        if (store_ && !store_->write(kAccountsKind, std::to_string(uid),
                                     nlohmann::json{{"account", account.phone},
                                                    {"name", account.phone},
                                                    {"key", peer::AccountService::passwordKeyOf(account.password)}}
                                         .dump()))
            return false;
        ++nextUid_;
        accounts_->addAccount({account.phone, account.password, uid, account.phone});
        recovery_->addPhone(account.phone);
        if (messaging_) messaging_->addLoginUser(uid, account.phone);
        return true;
    });
    // A recovered password is the account's from then on, at later starts too; one the store
    // cannot keep is refused, and the old one still holds.
    recovery_->setOnReset([this](const peer::RecoveryService::Reset& reset) {
        const auto uid = accounts_->uidOf(reset.phone);
        if (!uid)
            return false;
        std::string key = peer::AccountService::passwordKeyOf(reset.password);
        if (store_ && !store_->write(kRecoveredPasswordsKind, std::to_string(*uid), key))
            return false;
        accounts_->setPasswordKey(*uid, std::move(key));
        return true;
    });

    // The downloads check the key with the word the app is set to send.
    const fd::Value& values = settings.toValue();
    // A messaging server that stops answering chat sends after this many (a failing link, for tests).
    if (messaging_ && values.contains("messaging_answered_sends") && values.at("messaging_answered_sends").is_number_unsigned())
        messaging_->silenceFrom("msg", "send_tmp", static_cast<int>(values.at("messaging_answered_sends").get<uint32_t>()) + 1);
    const bool wordSet = values.contains("request_key_word") && values.at("request_key_word").is_string();
    recruiting_ = std::make_unique<RecruitingPeers>(
        messaging_.get(), wordSet ? values.at("request_key_word").get<std::string>() : JobRequestKey::kDefaultWord,
        settings.address("resume_site").empty() ? settings.address("web_api") : settings.address("resume_site"),
        settings.address("share_info"), settings.address("web_api"));
    recruiting_->setFirstStart(firstStart_);
    for (const uint64_t uid : kSampleAccounts)
        recruiting_->addDemoConversationReceiver(uid);
    // An account registered here starts with nothing of its own; store has no vacancy.
    recruiting_->setSampled(sampleAccount, [](uint64_t uid) { return uid != kStoreUid && sampleAccount(uid); });
    // The post cards' information and the invitations' company profile go only to a ticket issued here.
    recruiting_->setTicketOf([accounts = accounts_.get()](uint64_t uid) { return accounts->lastTicketOf(uid); });
    recruiting_->setKnownUsers([accounts = accounts_.get()](uint64_t uid) { return accounts->hasAccount(uid); });
    // One company record per account, named by its membership record: demo, offers and notice
    // have a complete profile, store no company yet, the other sample accounts the sample profile,
    // an account registered in the app none until it saves one.
    const auto companies = recruiting_->companyRecords();
    companies->setNames([accounts = accounts_.get()](uint64_t uid) { return accounts->companyName(uid); },
                        [accounts = accounts_.get(), store = store_](uint64_t uid, const std::string& name) {
                            accounts->setCompanyName(uid, name);
                            if (store) store->write(kCompanyNamesKind, std::to_string(uid), name);
                        });
    for (const uint64_t complete : {uint64_t(10000001), kOffersUid, kNoticeUid})
        companies->setProfile(complete, peer::CompanyRecords::completeProfile());
    companies->setProfile(kStoreUid, nlohmann::ordered_json::object());
    companies->setSampled(sampleAccount);
    // What a person gave the peers in earlier starts takes the place of the sample records.
    companies->keepIn(store_);
    recruiting_->keepIn(store_);
    // The membership names a company once the account's record has one, and posts once it has a
    // position, as they are kept.
    accounts_->setMembershipFollows([companies, recruiting = recruiting_.get()](uint64_t uid, const std::string& text) {
        auto membership = nlohmann::json::parse(text, nullptr, false);
        if (!membership.is_object())
            return text;
        membership["createqy"] = companies->hasCompany(uid) ? 1 : 0;
        membership["hasPost"] = recruiting->holdsPositionsFor(uid) ? 1 : 0;
        return membership.dump();
    });
    {
        std::lock_guard lock(unserved_->mutex);
        unserved_->lines.clear();
    }
    // What a peer does not serve is recorded, named by the peer and the keys pointing at it.
    for (auto& httpPeer : http_) {
        const std::string where = " on " + peerNamed(*httpPeer, settings);
        peer::installNotServed(*httpPeer, [unserved = unserved_, where](const peer::HttpExchange& request) {
            std::function<void()> told;
            {
                std::lock_guard lock(unserved->mutex);
                if (unserved->lines.size() >= kMaxUnservedKept)
                    return;
                unserved->lines.push_back(printable(request.method + " " + request.target.substr(0, 300)) + where);
                told = unserved->told;
            }
            if (told) told();
        });
    }
    // A route that reads or changes an account's data serves only a ticket issued here to that account.
    for (auto& httpPeer : http_)
        httpPeer->setTicketBook(accounts_->ticketBook());
    // One picture store for every peer: an upload on the picture host is served wherever pictures are.
    pictures_ = peer::PictureStore();
    pictures_.keepIn(store_);
    // A store near its limit is named at the start.
    if (store_) {
        noteNearlyFull("pictures uploaded without a ticket", pictures_.bytes(), peer::PictureStore::kMaxBytes,
                       "the oldest give way to new ones");
        noteNearlyFull("chat pictures and voices", recruiting_->chatFiles().bytes(), peer::ChatFileService::kMaxBytes,
                       "the oldest that no kept record names give way to new ones, and an upload that still does not "
                       "fit is refused");
    }
    // Each peer serves the routes of the host keys that point at it, and only those.
    hosts.installingAs("DefaultReplies");
    peer::installDefaultReplies(hosts, pictures_, store_, recruiting_->ownPosts());
    hosts.installingAs("ServicePages");
    peer::installServicePages(hosts, [recruiting = recruiting_.get()](int64_t post) { return recruiting->holdsPosition(post); });
    recruiting_->install(hosts);
    hosts.installingAs("AccountService");
    accounts_->install(hosts);
    if (auto* passport = hosts.peerOf("passport")) {
        hosts.installingAs("RegistrationService");
        registration_->install(*passport);
        hosts.installingAs("RecoveryService");
        recovery_->install(*passport);
    }
    hosts.installingAs("BindingService");
    binding_->installChecks(hosts);
    binding_->installPassport(hosts);
    // Replies that come late (a slow server, for tests): request path -> seconds, at most a minute.
    if (values.contains("slow_replies") && values.at("slow_replies").is_object())
        for (const auto& [path, seconds] : values.at("slow_replies").items())
            if (seconds.is_number() && seconds.get<double>() > 0 && seconds.get<double>() <= 60)
                for (auto& httpPeer : http_)
                    httpPeer->delayPath(path, seconds.get<double>());

    // The operations: a gift icon on the desk whose link opens the company settings in the app,
    // and a launch picture, fetched at the desk entry and shown at the next start, with the same link;
    // for the mine tab an operation entry (a web page) and the share page (the portal's page).
    if (auto* web = hosts.peerOf("web_api")) {
        hosts.installingAs("LocalPeers");
        const std::string picture = settings.address("web_api") + kLaunchPicturePath + "?showtime=3&amp;isclick=1";
        const std::string lottery = settings.address("web_api") + "/operation/lottery.html";
        const std::string portal = settings.address("portal").empty() ? settings.address("web_api")
                                                                      : settings.address("portal");
        // The "offers" account's desk also offers a pop-up picture and a banner, each opening the
        // lottery page, again 24 hours after it was shown or closed.
        const std::string webBase = settings.address("web_api");
        const std::string offers = "<advertisement type=\"popwin\"><on>1</on><interval>24</interval><pic>" + webBase +
                                   kPopUpPicturePath + "</pic><url>" + lottery +
                                   "</url></advertisement><advertisement type=\"banner\"><on>1</on><interval>24"
                                   "</interval><pic>" + webBase + kBannerPicturePath + "</pic><url>" + lottery +
                                   "</url></advertisement>";
        web->onHandler("GET", kOperationConfigPath, [picture, lottery, portal, offers](
                                                                    const peer::HttpExchange& exchange) {
            const bool launch = exchange.query.find("adtypes=launch") != std::string::npos;
            const bool mine = exchange.query.find("set_share") != std::string::npos;
            const bool offered = exchange.ticketUser() == kOffersUid;
            return peer::HttpReply::text(
                launch ? "<activity><industry><advertisement type=\"launch\"><on>1</on><pic>" + picture +
                             "</pic><url>tjob:company</url></advertisement></industry></activity>"
                : mine ? "<activity><industry><advertisement type=\"set_lottery\"><on>1</on><texttip>天天抽奖"
                         "</texttip><url>" + lottery + "</url></advertisement><advertisement type=\"set_share\">"
                         "<on>1</on><texttip>分享有礼</texttip><url>" + portal + "/share</url></advertisement>"
                         "</industry></activity>"
                       : "<activity><industry><advertisement type=\"top_left\"><on>1</on><url>tjob:company</url>"
                         "</advertisement>" + (offered ? offers : std::string()) + "</industry></activity>",
                "text/xml");
        });
        // The circle's banner, above the feed, links to publishing.
        const std::string banner = settings.address("web_api") + "/circle/banner.png";
        web->onHandler("GET", kCircleOperationPath, [banner](const peer::HttpExchange&) {
            return peer::HttpReply::text("<activity><industry><advertisement type=\"circle_list\"><on>1</on><pic>" +
                                             banner + "</pic><url>tjob:circlepublish</url></advertisement></industry>"
                                                      "</activity>",
                                         "text/xml");
        });
        // The employer circle, the pictures of its made-up posts drawn in a colour of their path.
        peer::CircleService::Options circleOptions;
        circleOptions.pictureBase = settings.address("web_api");
        circleOptions.owners = {10000001};  // the demo account
        circleOptions.firstStart = firstStart_;
        circleOptions.companyNameOf = [accounts = accounts_.get()](uint64_t user) { return accounts->companyName(user); };
        circleOptions.userNameOf = [accounts = accounts_.get()](uint64_t user) { return accounts->displayName(user); };
        circleOptions.placeOf = [companies = recruiting_->companyRecords()](uint64_t user) {
            const auto profile = companies->profile(user);
            auto text = [&profile](const char* key) {
                const auto value = profile.find(key);
                return value != profile.end() && value->is_string() ? value->get<std::string>() : std::string();
            };
            if (text("cityid").empty() || text("cityname").empty())
                return std::optional<peer::CircleService::Options::Place>();
            return std::optional<peer::CircleService::Options::Place>(
                {text("cityid"), text("cityname"), text("plocalid"), text("plocalname"), text("sqid"), text("sqname")});
        };
        circle_ = std::make_unique<peer::CircleService>(circleOptions);
        circle_->keepIn(store_);
        hosts.installingAs("CircleService");
        circle_->install(*web);
        circle_->installPictures(hosts, [](const std::string& path) {
            const size_t hash = std::hash<std::string>{}(path);
            const ui::Color colour = ui::Color::rgba(0.35 + (hash % 50) / 100.0, 0.45 + (hash / 50 % 40) / 100.0,
                                                     0.55 + (hash / 2000 % 40) / 100.0);
            const auto png = ui::Image::filled({120, 120}, 1, colour)->pngData();
            return std::string(png.begin(), png.end());
        });
        // The recruiting hub's requests, with the team message's page and picture.
        peer::RecruitService::Options recruitOptions;
        recruitOptions.keyWord = settings.requestKeyWord();
        recruitOptions.pageBase = settings.address("web_api");
        recruitOptions.companyPercentFor = [companies](uint64_t uid) { return companies->completeness(uid); };
        // The hub's count of free invitations is the one an invitation spends.
        recruitOptions.freeInvitesLeft = recruiting_->freeInvitesLeft();
        recruitOptions.resumePages = recruiting_->resumePages();
        recruitOptions.sampled = sampleAccount;
        recruitOptions.firstStart = firstStart_;
        recruitOptions.teamPicture = [] {
            const auto png = ui::Image::filled({640, 280}, 1, ColorAdditions::imQvOrangeColor())->pngData();
            return std::string(png.begin(), png.end());
        };
        recruit_ = std::make_unique<peer::RecruitService>(recruitOptions);
        recruit_->keepIn(store_);
        hosts.installingAs("RecruitService");
        recruit_->install(hosts);
        // Resume search, each resume's page on the resume site.
        peer::ResumeSearchService::Options searchOptions;
        searchOptions.resumeSite = settings.address("resume_site").empty() ? settings.address("web_api")
                                                                           : settings.address("resume_site");
        searchOptions.resumePages = recruiting_->resumePages();
        // An invitation from the list or the detail shows in the list's next pages.
        searchOptions.pushed = recruiting_->pushedResumes();
        // The rows some sample account invited; store, with no vacancy, invited nobody.
        searchOptions.samplePushes = [](uint64_t uid) { return uid != kStoreUid && sampleAccount(uid); };
        searchOptions.downloadsLeft = recruiting_->downloadsLeft();
        resumeSearch_ = std::make_unique<peer::ResumeSearchService>(searchOptions);
        hosts.installingAs("ResumeSearchService");
        resumeSearch_->install(*web);
        hosts.installingAs("LocalPeers");
        // The pop-up picture and the banner, drawn at their requests.
        for (const auto& [path, size] : {std::pair{kPopUpPicturePath, ui::Size{280, 400}},
                                         std::pair{kBannerPicturePath, ui::Size{320, 75}}}) {
            web->onHandler("GET", path, [size = size](const peer::HttpExchange&) {
                const std::string png = giftPicturePng(size);
                return peer::HttpReply::text(png, "image/png");
            });
        }
        // Drawn at the first request, not at every start.
        web->onHandler("GET", kLaunchPicturePath, [](const peer::HttpExchange&) {
            static const std::vector<uint8_t> png =
                ui::Image::filled({320, 480}, 1, ColorAdditions::imQvOrangeColor())->pngData();
            peer::HttpReply reply;
            reply.body.assign(png.begin(), png.end());
            reply.contentType = "image/png";
            return reply;
        });
    }

    // The pay centre: its requests over https only, its pages where "pay_centre_http" points.
    if (auto* pay = hosts.peerOf(Settings::kPayCentre); pay && localSecurePort(settings.address(Settings::kPayCentre))) {
        peer::PayCentreService::Options payOptions;
        payOptions.key = settings.payCentreKey();
        payOptions.iv = settings.payCentreIv();
        payOptions.weChatAppId = weChatAppId;
        payOptions.pagesBase = settings.address(Settings::kPayCentreHttp);
        payOptions.ticketOf = [accounts = accounts_.get()](uint64_t uid) { return accounts->lastTicketOf(uid); };
        // What an order payment bought is delivered by the seller.
        payOptions.onPaid = recruiting_->orderPaid();
        payCentre_ = std::make_unique<peer::PayCentreService>(payOptions);
        payCentre_->keepIn(store_);
        hosts.installingAs("PayCentreService");
        payCentre_->install(*pay);
        if (auto* pages = hosts.peerOf(Settings::kPayCentreHttp); pages && localPort(settings.address(Settings::kPayCentreHttp)))
            payCentre_->installPages(*pages);
    }

    if (auto* product = hosts.peerOf("product_host"); product && messaging_) {
        hosts.installingAs("LocalPeers");
        product->on(
            "GET", IMConnectProxy::kServerListPath,
            peer::HttpReply::text(peer::MessagingPeer::serverListXml({{"127.0.0.1", messaging_->port()}}),
                                  "text/xml"));
    }
    // Each method and path of a peer has one handler: a second one would answer in place of the
    // first, also when it replaces the first. Only a test's observer replaces a reply on purpose.
    std::string doubles;
    for (const auto& httpPeer : http_)
        for (const auto& route : httpPeer->replacedRoutes())
            doubles += (doubles.empty() ? "" : "; ") + route + " on " + peerNamed(*httpPeer, settings);
    if (installedObserver())
        installedObserver()(hosts);
    for (const auto& httpPeer : http_)
        for (const auto& route : httpPeer->doubleRoutes())
            doubles += (doubles.empty() ? "" : "; ") + route + " on " + peerNamed(*httpPeer, settings);
    if (!doubles.empty()) {
        error = "two handlers installed for one route: " + doubles;
        shutDown();
        return false;
    }
    return true;
}

void LocalPeers::openStore(const std::string& home)
{
    store_.reset();
    notices_.clear();
    nextUid_ = kFirstRegisteredUid;
    if (home.empty())
        return;
    auto opened = peer::PeerStore::open((std::filesystem::path(home) / kStoreFile).string());
    store_ = std::move(opened.store);
    if (!opened.message.empty())
        notices_.push_back(opened.message);
    // The first start is the one that made the store; a store that cannot keep it starts now.
    firstStart_ = store_ ? peer::firstStartOf(*store_, peer::systemNowMs()) : peer::systemNowMs();
}

void LocalPeers::noteNearlyFull(const std::string& what, size_t bytes, size_t most, const std::string& rule)
{
    if (bytes < most / 10 * 9)
        return;
    constexpr size_t kMiB = size_t(1) << 20;
    notices_.push_back("the local peers' " + what + " take " + std::to_string(bytes / kMiB) + " MiB of their " +
                       std::to_string(most / kMiB) + " MiB; " + rule);
}

void LocalPeers::loadAccounts()
{
    if (!store_)
        return;
    for (const auto& entry : peer::readJsonById(*store_, kAccountsKind)) {
        const uint64_t uid = entry.first;
        const auto& kept = entry.second;
        auto field = [&kept](const char* name) {
            return kept.is_object() && kept.contains(name) && kept[name].is_string() ? kept[name].get<std::string>()
                                                                                    : std::string();
        };
        const std::string phone = field("account"), name = field("name"), passwordKey = field("key");
        if (uid < kFirstRegisteredUid || uid >= kShopUid || phone.empty() || passwordKey.empty())
            continue;
        accounts_->addKeptAccount({phone, "", uid, name.empty() ? phone : name}, passwordKey);
        registration_->addRegistered(phone);
        recovery_->addPhone(phone);
        if (messaging_) messaging_->addLoginUser(uid, phone);
        nextUid_ = std::max(nextUid_, uid + 1);
    }
    for (const auto& [key, passwordKey] : store_->readAll(kRecoveredPasswordsKind))
        if (const uint64_t uid = std::strtoull(key.c_str(), nullptr, 10); accounts_->hasAccount(uid) && !passwordKey.empty())
            accounts_->setPasswordKey(uid, passwordKey);
    for (const auto& [key, name] : store_->readAll(kCompanyNamesKind))
        if (const uint64_t uid = std::strtoull(key.c_str(), nullptr, 10); uid != 0 && !name.empty())
            accounts_->setCompanyName(uid, name);
}

void LocalPeers::trustAuthority()
{
    for (const auto& address : settings_.addresses()) {
        if (localSecurePort(address) == 0 || !certificates_)
            continue;
        // Its throw-away authority is trusted for its own addresses, and only while it runs.
        const std::string own = origin(address);
        HttpTransport::shared().setAuthorityForOrigin(own, certificates_->caFile);
        trustedOrigins_.push_back(own);
    }
}

bool LocalPeers::startSecurePeer(int port, const std::string& home, const std::string& name, KeptPorts& keptPorts,
                                 std::map<int, peer::HttpPeer*>& byPort, std::string& error)
{
    if (!certificates_) {
        // Under the home's keys folder, private to its user, removed at stop (and by the next
        // start, after an end that left it).
        const std::string keys = (std::filesystem::path(home) / kKeysFolder).string();
        std::error_code ec;
        std::filesystem::create_directories(keys, ec);
        std::filesystem::permissions(keys, std::filesystem::perms::owner_all, ec);
        std::string pattern = keys + "/XXXXXX";
        if (!mkdtemp(pattern.data())) {
            error = "cannot make a folder for the local HTTPS peer's certificates";
            return false;
        }
        certificateFolder_ = pattern;
        certificates_ = peer::TestCertificates::create(certificateFolder_);
        if (!certificates_) {
            error = "cannot make the local HTTPS peer's certificates";
            return false;
        }
    }
    auto options = certificates_->tlsOptions();
    options.textOnly = true;
    options.budget = budget_;
    auto httpsPeer = std::make_unique<peer::HttpPeer>(options);
    if (listenOn(*httpsPeer, port, name, keptPorts) < 0) {
        error = "the local HTTPS peer cannot listen on port " + std::to_string(port);
        return false;
    }
    byPort[port] = httpsPeer.get();
    http_.push_back(std::move(httpsPeer));
    return true;
}

void LocalPeers::removeLeftKeys(const std::string& home)
{
    std::error_code ec;
    const std::filesystem::path folder(home);
    std::filesystem::remove_all(folder / kKeysFolder, ec);
    // Earlier starts made each run's folder in the home itself, as mkdtemp named it.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code isFolder;
        if (name.size() == 18 && name.rfind("local-peers-", 0) == 0 && it->is_directory(isFolder) &&
            std::filesystem::exists(it->path() / "server-key.pem", isFolder)) {
            std::error_code removed;
            std::filesystem::remove_all(it->path(), removed);
        }
    }
}

std::function<void(const LocalPeers&)>& LocalPeers::stopObserver()
{
    static std::function<void(const LocalPeers&)> observer;
    return observer;
}

std::function<void(const peer::HostPeers&)>& LocalPeers::installedObserver()
{
    static std::function<void(const peer::HostPeers&)> observer;
    return observer;
}

void LocalPeers::setInstalledObserver(std::function<void(const peer::HostPeers&)> observer)
{
    installedObserver() = std::move(observer);
}

void LocalPeers::setStopObserver(std::function<void(const LocalPeers&)> observer)
{
    stopObserver() = std::move(observer);
}

void LocalPeers::connectPaymentKits() const
{
    if (payCentre_)
        connectPaymentKits(*payCentre_);
}

void LocalPeers::connectPaymentKits(const peer::PayCentreService& centre)
{
    auto paid = centre.channelNotices();
    // A payment the pay centre no longer takes (its balance part no longer covered) is not made.
    fd::WeChatKit::shared().setPaidNotice([paid](const fd::WeChatPayRequest& request) { return paid(request.prepayId); });
    fd::AlipayKit::shared().setPaidNotice([paid](const std::string& orderString) {
        return paid(fd::AlipayKit::orderValue(orderString, "out_trade_no"));
    });
    // WeChat's server knows the order the pay centre prepared, which the WeChat app shows.
    fd::WeChatKit::shared().setOrderLookup(
        [orders = centre.channelOrders()](const fd::WeChatPayRequest& request) -> std::optional<fd::WeChatOrder> {
            const auto order = orders(request.prepayId);
            if (!order) return std::nullopt;
            return fd::WeChatOrder{order->merchant, order->item, order->amount};
        });
}

void LocalPeers::stop()
{
    if (!http_.empty() && stopObserver())
        stopObserver()(*this);
    if (payCentre_) {
        fd::WeChatKit::shared().setPaidNotice(nullptr);
        fd::WeChatKit::shared().setOrderLookup(nullptr);
        fd::AlipayKit::shared().setPaidNotice(nullptr);
    }
    shutDown();
}

void LocalPeers::shutDown()
{
    for (const auto& own : trustedOrigins_)
        HttpTransport::shared().setAuthorityForOrigin(own, "");
    trustedOrigins_.clear();
    for (auto& httpPeer : http_)
        httpPeer->stop();
    http_.clear();
    listening_.clear();
    certificates_.reset();
    if (!certificateFolder_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(certificateFolder_, ec);
        certificateFolder_.clear();
    }
    if (messaging_)
        messaging_->stop();
    messaging_.reset();
    accounts_.reset();
    registration_.reset();
    recovery_.reset();
    binding_.reset();
    circle_.reset();
    // Before the recruiting peers its payments tell.
    payCentre_.reset();
    recruiting_.reset();
    recruit_.reset();
    // The store's file is closed once nothing holds it.
    pictures_ = peer::PictureStore();
    store_.reset();
}

}  // namespace tessel
