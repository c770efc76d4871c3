#pragma once

#include "Settings.h"

#include "net/HostGate.h"

#include "peers/http/messages/PictureStore.h"
#include "peers/http/server/TestCertificates.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace peer {
struct HttpExchange;
class AccountService;
class HostPeers;
class BindingService;
class CircleService;
class RecruitService;
class ResumeSearchService;
class HttpPeer;
class RecoveryService;
class RegistrationService;
class MessagingPeer;
class PayCentreService;
class PeerStore;
class BodyBudget;
}

namespace tessel {

class KeptPorts;
class RecruitingPeers;

// The local servers `tessel` runs against unless told otherwise: an HTTP peer on every
// distinct local http address of the settings (http://127.0.0.1 or http://localhost) and an
// HTTPS peer on every distinct local https address, with a throw-away authority made at start
// that the app trusts for those addresses alone until stop(). Each peer serves the routes of the
// setting keys that point at its address and nothing else (a peer several keys point at serves
// all of theirs): the product host the messaging server list; the passport the account's login
// (the demo account, "demo" with password "demo1234", the "shop" account, and every account
// registered meanwhile), registration with the SMS code 246810 (the phone kPictureCodePhone
// first asked for a picture code) and password recovery for the phone 13800000000 and the
// address demo@example.com; the phone-check and captcha services and the passport's secure host
// the phone-binding requests; the web API, the recruiting hosts and the other services their
// own. The messaging peer runs on the messaging fallback address when that is local, and answers
// a login only as the account its password or a ticket the passport issued proves. The pay
// centre is served on the HTTPS peer of "pay_centre" and its pages on the HTTP peer of
// "pay_centre_http", when those are local; the throw-away authority lives in a private folder
// under the home while the peers run. One picture store keeps every upload to the picture host
// and serves it back at the address it gave, on the peers of the picture host (also reached as
// the eight picture hosts), the web API and the circle's picture servers.
class LocalPeers {
public:
    // The "shop" account (password "shop1234"): a company whose profile is not complete.
    static constexpr uint64_t kShopUid = 19000001;
    // The "store" account (password "store1234"): no vacancy and no company yet (the batch first
    // run), three fast-hire orders.
    static constexpr uint64_t kStoreUid = 19000002;
    // The "newshop" account (password "newshop1234"): a company whose type is not chosen yet (the
    // hub offers the company type chooser).
    static constexpr uint64_t kNewShopUid = 19000003;
    // The "crowd" account (password "crowd1234"): like demo, with nearby talents of whom some have
    // no resume, a latest fast-hire interview candidate (the message tab's interview row) and no
    // resume downloads left (a download offers the package page).
    static constexpr uint64_t kCrowdUid = 19000004;
    // The "offers" account (password "offers1234"): like demo, with desk operations that offer a
    // pop-up picture and a banner.
    static constexpr uint64_t kOffersUid = 19000009;
    // The "notice" account (password "notice1234"): like demo, whose first login brings a system
    // notice with a link for the recruiting assistant.
    static constexpr uint64_t kNoticeUid = 19000010;
    // A phone whose registration asks for a picture code first, and the code its picture shows.
    static constexpr const char* kPictureCodePhone = "13900000096";
    static constexpr const char* kPictureCode = "x7kq";
    // A setting: true gives each key whose local address is on port 0 a peer of its own, on a
    // free port, so that a request asked of the wrong host goes unserved.
    static constexpr const char* kLocalPeersApart = Settings::kLocalPeersApart;

    LocalPeers();
    ~LocalPeers();
    LocalPeers(const LocalPeers&) = delete;
    LocalPeers& operator=(const LocalPeers&) = delete;

    // False, and why, when a peer cannot listen on its port; nothing stays started then. A local
    // address on port 0 asks for a free port: the local http addresses on port 0 share one HTTP
    // peer, those on https one HTTPS peer (each its own with kLocalPeersApart), and a messaging
    // fallback on port 0 the messaging peer; settings() names the ports they got.
    bool start(const Settings& configured, std::string& error);
    // start() in two steps, so that the peers can start on another thread: serve() makes every
    // peer listen and serve, its certificates in a folder under `home`. It runs on peers not
    // started, on any thread, and no other thread touches the object meanwhile. Then
    // trustAuthority(), on the main thread, lets the app trust the HTTPS peers' authority.
    bool serve(const Settings& configured, const std::string& home, std::string& error);
    void trustAuthority();
    // On the main thread: the WeChat and Alipay stand-ins tell the local pay centre of each payment
    // paid, as their servers tell a merchant's (until stop); nothing when it does not run.
    void connectPaymentKits() const;
    // The same for a pay centre of one's own.
    static void connectPaymentKits(const peer::PayCentreService& centre);
    void stop();
    // The settings the peers serve: those started with, each local port 0 replaced by the port bound.
    const Settings& settings() const { return settings_; }
    // Where the peers listen: "http://127.0.0.1:PORT", "https://127.0.0.1:PORT" and
    // "messaging 127.0.0.1:PORT", one per peer.
    const std::vector<std::string>& listening() const { return listening_; }
    // `configured` with every local address on port 0 (http, https, the messaging fallback's
    // host:port) naming the port given for its kind; a kind given 0 is left as it is.
    static Settings withBoundPorts(const Settings& configured, int httpPort, int httpsPort, int messagingPort);

    // What the app may reach while the peers run: the host of every address of `addresses` (the
    // app's ServiceAddresses: the messaging fallback's among them), the hosts the peers' settings
    // list (host lists) and the eight picture hosts of the image domain, which are reached on the
    // picture host's peer ("picture_upload", when it is a local http address) with no name lookup.
    HostGate hostGate(const ServiceAddresses::Table& addresses) const;

    // The port of a local address ("http://127.0.0.1:18081" gives 18081), or 0 when the
    // address is not one of ours to serve or asks for a free port.
    static int localPort(const std::string& address);
    // The same for the local HTTPS peer's addresses (https://127.0.0.1:PORT).
    static int localSecurePort(const std::string& address);
    // "scheme://host:port" of an address.
    static std::string origin(const std::string& address);

    int httpPeerCount() const { return int(http_.size()); }
    // What the HTTP peers received on that path (query left out), in the order of the peers.
    std::vector<peer::HttpExchange> requestsTo(const std::string& path) const;
    int messagingPort() const;
    // The local pay centre, while it runs (nullptr when "pay_centre" is not local).
    peer::PayCentreService* payCentre() const { return payCentre_.get(); }
    // The local messaging peer (nullptr when the messaging fallback is not local).
    peer::MessagingPeer* messaging() const { return messaging_.get(); }
    // The local account service (nullptr when none runs).
    peer::AccountService* accounts() const { return accounts_.get(); }
    // Each request the HTTP peers did not serve, in order: "GET /path?query on
    // http://127.0.0.1:PORT (the setting keys of that address)". Kept until the next start.
    std::vector<std::string> unserved() const;
    // Told, on the peer's thread, after each such request is kept.
    void setOnUnserved(std::function<void()> told);
    // Tests: told as running peers stop, while what they recorded is still there.
    static void setStopObserver(std::function<void(const LocalPeers&)> observer);
    // Where the peers keep what a person gives them: a file beside the home's Documents.
    static constexpr const char* kStoreFile = "local-peers.sqlite";
    // What the start has to tell a person (a store that could not be read and was set aside).
    const std::vector<std::string>& notices() const { return notices_; }
    // Tests: told once the services have installed their routes, before the start checks that
    // each method and path of a peer has one handler (a second one stops the start, naming both).
    static void setInstalledObserver(std::function<void(const peer::HostPeers&)> observer);
    // Where the HTTPS peers' certificates and key are kept under the home while they run, a
    // folder of each start's in it.
    static constexpr const char* kKeysFolder = "local-peers-keys";
    // Removes what runs that ended without stopping their peers left in kKeysFolder (and in the
    // home, where earlier versions kept it). Only while no other peers run on `home`.
    static void removeLeftKeys(const std::string& home);
    // The PEM file of the HTTPS peers' authority while they run, else empty.
    std::string authorityFile() const { return certificates_ ? certificates_->caFile : std::string(); }

private:
    static std::function<void(const LocalPeers&)>& stopObserver();
    static std::function<void(const peer::HostPeers&)>& installedObserver();
    bool startSecurePeer(int port, const std::string& home, const std::string& name, KeptPorts& keptPorts,
                         std::map<int, peer::HttpPeer*>& byPort, std::string& error);
    // stop() without telling the observer.
    void shutDown();

    // What the HTTP peers did not serve; shared with their threads.
    struct Unserved {
        mutable std::mutex mutex;
        std::vector<std::string> lines;
        std::function<void()> told;
    };

    // A notice when kept files take 90% of what they may or more.
    void noteNearlyFull(const std::string& what, size_t bytes, size_t most, const std::string& rule);
    // Opens the store under `home` (none without a home), and loads the accounts it kept.
    void openStore(const std::string& home);
    void loadAccounts();

    Settings settings_;
    std::shared_ptr<peer::PeerStore> store_;
    std::vector<std::string> notices_;
    // The next user id a registration gets.
    uint64_t nextUid_ = 0;
    // When the home's store was first made (ms since 1970), kept in it; the samples are dated from it.
    int64_t firstStart_ = 0;
    std::shared_ptr<Unserved> unserved_ = std::make_shared<Unserved>();
    std::vector<std::string> listening_;
    // What the request bodies every peer holds may take together.
    std::shared_ptr<peer::BodyBudget> budget_;
    std::vector<std::unique_ptr<peer::HttpPeer>> http_;
    std::optional<peer::TestCertificates> certificates_;
    std::string certificateFolder_;
    std::vector<std::string> trustedOrigins_;
    std::unique_ptr<peer::MessagingPeer> messaging_;
    std::unique_ptr<peer::AccountService> accounts_;
    std::unique_ptr<peer::RegistrationService> registration_;
    std::unique_ptr<peer::RecoveryService> recovery_;
    std::unique_ptr<peer::BindingService> binding_;
    // What the app uploads, kept for every HTTP peer to serve.
    peer::PictureStore pictures_;
    std::unique_ptr<peer::CircleService> circle_;
    std::unique_ptr<RecruitingPeers> recruiting_;
    std::unique_ptr<peer::RecruitService> recruit_;
    std::unique_ptr<peer::ResumeSearchService> resumeSearch_;
    std::unique_ptr<peer::PayCentreService> payCentre_;
};

}  // namespace tessel
