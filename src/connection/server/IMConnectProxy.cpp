/*
 * Finds a messaging server, connects to it through IMSocketManager and passes the outcome to the
 * delegate. A connect takes the list in memory, then the stored one, then a download; while a
 * download runs the connect stops, and the download's callback starts it over. The chosen server
 * stays in curIp and curPort until an error or a disconnect clears them. Reachability monitors for
 * the network and for the chosen server tell the delegate when a connection is worth trying again.
 */
#include "connection/server/IMConnectProxy.h"

#include "net/KdHTTPClient.h"
#include "net/ServiceHosts.h"
#include "connection/manager/IMSocketManager.h"
#include "connection/server/ServerAddress.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/Log.h"
#include "foundation/Random.h"
#include "foundation/XmlDocument.h"
#include "shell/state/ServiceAddresses.h"
#include "storage/managers/IMPublicDatabaseManageObject.h"

#include <cstdlib>

namespace {

// The fallback server's "host:port"; 127.0.0.1 and 443 unless both parts are there.
std::pair<std::string, int64_t> fallbackServer() {
    const std::string server = ServiceAddresses::shared().of(ServiceAddresses::kMessagingFallback);
    // The last colon splits the text, so "host:8000" gives host and 8000, while "host", ":8000"
    // and "host:" all give the default pair.
    const size_t colon = server.rfind(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == server.size()) return {"127.0.0.1", 443};
    int64_t port = 0;
    for (char c : server.substr(colon + 1)) {
        // The size is checked before the multiplication, so a long run of digits is refused long
        // before it could overflow.
        if (c < '0' || c > '9' || port > 65535) return {"127.0.0.1", 443};
        port = port * 10 + (c - '0');
    }
    return {server.substr(0, colon), port};
}

int64_t leadingInteger(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    long long value = std::strtoll(begin, &end, 10);
    // Text without leading digits gives 0, which isUsableServerAddress refuses as a port; "443x"
    // gives 443.
    return end == begin ? 0 : static_cast<int64_t>(value);
}

}  // namespace

IMConnectProxy& IMConnectProxy::sharedInstance() {
    static std::shared_ptr<IMConnectProxy> instance = [] {
        std::shared_ptr<IMConnectProxy> proxy(new IMConnectProxy());
        // Called after the shared_ptr exists, since weak_from_this in start() would be empty
        // inside the constructor.
        proxy->start();
        return proxy;
    }();
    return *instance;
}

void IMConnectProxy::start() {
    IMSocketManager::sharedInstance().connectDelegate = weak_from_this();
    std::weak_ptr<IMConnectProxy> weak = weak_from_this();
    // Observed before the notifier is started, so that a change reported right at its start is not
    // missed. The weak capture keeps the observer from owning this object.
    reachabilityObserver_ = fd::NotificationCenter::defaultCenter().observe(
        fd::kReachabilityChangedNotification, nullptr, [weak](const fd::Notification& note) {
            if (auto self = weak.lock()) self->reachabilityChanged(note);
        });
    hostReach_ = fd::Reachability::forInternetConnection();
    hostReach_->startNotifier();
}

std::string IMConnectProxy::serverListHost() { return ServiceAddresses::shared().of(ServiceAddresses::kProductHost); }

std::string IMConnectProxy::fallbackIp() { return fallbackServer().first; }

int64_t IMConnectProxy::fallbackPort() { return fallbackServer().second; }

std::string IMConnectProxy::noConnectionText() const { return fd::Bundle::main().localizedString("No_conn"); }

void IMConnectProxy::connetToServer() {
    if (!hostReach_->isReachable()) {
        FD_LOG("connetToServer - noreachable");
        if (auto d = delegate.lock()) d->connectFailed(noConnectionText());
        return;
    }
    // False means a download is under way; its callback calls this method again, with serverList
    // set by then.
    if (!getServerList()) return;
    FD_LOG("connetToServer - start connect:%s:%lld", curIp.value_or("").c_str(), static_cast<long long>(curPort));
    IMSocketManager::sharedInstance().connetSvrWithHost(curIp.value_or(""), static_cast<uint16_t>(curPort));
}

void IMConnectProxy::disconnetToServer() {
    IMSocketManager::sharedInstance().cutSocketConnect();
    // Forgotten without being marked as failed, so the next connect draws afresh and may well draw
    // this server again.
    curIp.reset();
    curPort = 0;
}

void IMConnectProxy::connetKeepLive() { IMSocketManager::sharedInstance().keepLive(); }

bool IMConnectProxy::isConnected() const { return IMSocketManager::sharedInstance().isSocketConnect(); }

std::shared_ptr<IMPublicDatabaseManageObject> IMConnectProxy::publicDBMgr() {
    if (!publicDBMgr_) publicDBMgr_ = IMPublicDatabaseManageObject::create();
    return publicDBMgr_;
}

void IMConnectProxy::useFallbackList(bool replace) {
    // Without replace a list already in memory wins, even an expired or empty one read from the
    // table.
    if (serverList && !replace) return;
    auto entry = std::make_shared<IMDBServerListModel>();
    entry->ip = fallbackIp();
    entry->port = fallbackPort();
    entry->sortTime = fd::clock().now();
    serverList = ServerList{entry};
}

bool IMConnectProxy::getServerList() {
    // An empty list counts as a list too: once every entry has been dropped, nothing is fetched
    // again and chooseServerIp takes the fallback server.
    if (serverList) {
        chooseServerIp();
        return true;
    }
    if (fetching_) return false;
    auto rows = publicDBMgr()->serverListProxy ? publicDBMgr()->serverListProxy->get_AllServerList() : std::nullopt;
    // Kept even when it is too old. A connect made during the download uses it, and so does the
    // error callback, which replaces it only if there is none.
    if (rows) serverList = *rows;
    // Only the front row's date decides for the whole list; a row exactly seven days old already
    // leads to a download.
    if (rows && !rows->empty() && rows->front()->sortTime > fd::clock().now() - kListLifetime) {
        chooseServerIp();
        return true;
    }
    // Without a list host of its own the list is never asked of another service (the web API
    // would be sent the ticket): the fallback server stands in.
    if (serverListHost().empty()) {
        useFallbackList(true);
        chooseServerIp();
        return true;
    }
    // A plain request: no common parameters, headers or ticket go to the list's host.
    fetching_ = true;
    auto client = KdHTTPClient::initWithURLParametersDataType(serverListHost() + kServerListPath, fd::Value(),
                                                              KdHTTPClient::kData);
    std::weak_ptr<IMConnectProxy> weak = weak_from_this();
    client->imHTTPRequestOperationWithHTTPMethodSuccessFailure(
        "GET",
        [weak](const KdHTTPClient::Operation&, const IMHTTPReply& reply, const std::any&) {
            auto self = weak.lock();
            if (!self) return;
            // Cleared before connetToServer, which would otherwise be able to find a download
            // still marked as running.
            self->fetching_ = false;
            // An answer that holds no usable server replaces even an older stored list, unlike a
            // failed request.
            if (!self->parseXmlData(reply.data)) self->useFallbackList(true);
            self->connetToServer();
        },
        [weak](const KdHTTPClient::Operation&, const HttpError&, const std::any&) {
            auto self = weak.lock();
            if (!self) return;
            self->fetching_ = false;
            self->useFallbackList(false);
            self->connetToServer();
        });
    return false;
}

// Reads the servers from the children of the root's first node, one per child, with its "ip" and
// "port" elements. Usable ones are stored in the table and become the new list; if there are none,
// it returns false and leaves serverList as it was.
bool IMConnectProxy::parseXmlData(const std::string& bytes) {
    fd::XmlParseOptions options;
    options.removeBlankText = true;
    auto doc = fd::XmlDocument::parse(bytes, options);
    if (!doc) return false;
    const auto& nodes = doc->root().nodes();
    if (nodes.empty() || nodes.front().nodes().empty()) return false;
    ServerList found;
    int k = 0;
    auto proxy = publicDBMgr()->serverListProxy;
    for (const auto& child : nodes.front().nodes()) {
        if (child.isText()) continue;
        auto entry = std::make_shared<IMDBServerListModel>();
        // One second less per entry keeps the file's order in the dates: read at time T, the first
        // three get about T, T-1 and T-2. Refused entries use up a step too.
        entry->sortTime = fd::clock().now() - k;
        for (const auto& field : child.nodes()) {
            if (field.isText()) continue;
            if (field.name() == "ip") entry->ip = field.text();
            else if (field.name() == "port") entry->port = leadingInteger(field.text());
        }
        if (entry->ip && isUsableServerAddress(*entry->ip, entry->port)) {
            // Without a table the list still works, but only in memory.
            if (proxy) proxy->insert_ServerList(entry.get());
            found.push_back(entry);
        }
        ++k;
    }
    if (found.empty()) return false;
    serverList = std::move(found);
    return true;
}

// Shuffles the list, then draws from it until an entry is usable. Each failed or unusable entry
// drawn is erased for good, so the loop ends after at most as many draws as there are entries.
// Null means the list was missing or is used up.
std::shared_ptr<IMDBServerListModel> IMConnectProxy::randomFromServerList() {
    if (!serverList || serverList->empty()) return nullptr;
    ServerList shuffled;
    shuffled.reserve(serverList->size());
    while (!serverList->empty()) {
        // The loop condition keeps the size above zero, so the remainder is always defined.
        size_t i = fd::randomUInt32() % serverList->size();
        shuffled.push_back((*serverList)[i]);
        serverList->erase(serverList->begin() + static_cast<std::ptrdiff_t>(i));
    }
    serverList = std::move(shuffled);
    for (;;) {
        size_t i = fd::randomUInt32() % serverList->size();
        auto entry = (*serverList)[i];
        if (!entry->bFailed && entry->ip && isUsableServerAddress(*entry->ip, entry->port)) {
            FD_LOG("random a server ip: %s:%lld", entry->ip->c_str(), static_cast<long long>(entry->port));
            return entry;
        }
        serverList->erase(serverList->begin() + static_cast<std::ptrdiff_t>(i));
        if (serverList->empty()) return nullptr;
    }
}

void IMConnectProxy::watchServer(const std::string& ip, int64_t port) {
    // Compares with the server chosen before, so callers must call this before they set curIp and
    // curPort; afterwards it would return early and leave the old monitor in place.
    if (curIp == ip && curPort == port) return;
    curServerReach_ = isIpAddress(ip) ? fd::Reachability::withAddress(ip, static_cast<uint16_t>(port))
                                      : fd::Reachability::withHostName(ip);
    curServerReach_->startNotifier();
}

void IMConnectProxy::chooseServerIp() {
    // A server in use is kept, so repeated connects go to the same one until curServerFailed or
    // disconnetToServer clears it.
    if (curIp && isUsableServerAddress(*curIp, curPort)) return;
    auto entry = randomFromServerList();
    // The fallback server is taken without a look at earlier failures, so it is tried again each
    // time the list has nothing left.
    if (!entry) {
        std::string ip = fallbackIp();
        int64_t port = fallbackPort();
        FD_LOG("no vaild ip, use default: %s:%lld", ip.c_str(), static_cast<long long>(port));
        watchServer(ip, port);
        curIp = ip;
        curPort = port;
        return;
    }
    watchServer(*entry->ip, entry->port);
    curIp = entry->ip;
    curPort = entry->port;
}

void IMConnectProxy::curServerFailed() {
    if (serverList) {
        for (auto& entry : *serverList) {
            if (entry->ip == curIp && entry->port == curPort) {
                // The list shares its entries, so the mark survives the shuffle and makes
                // randomFromServerList drop this one when drawn.
                entry->bFailed = true;
                break;
            }
        }
    }
    curIp.reset();
    curPort = 0;
}

void IMConnectProxy::didConnectSuccess(const std::string& host, uint16_t port) {
    FD_LOG("didConnectSuccess %s:%d", host.c_str(), port);
    if (auto d = delegate.lock()) d->connectSucceed();
}

void IMConnectProxy::didReceiveError(const std::optional<SocketError>& error) {
    // Comes before the delegate is told, so that a connect made from within connectFailed already
    // chooses anew.
    curServerFailed();
    auto d = delegate.lock();
    if (!d) return;
    if (hostReach_->isReachable())
        d->connectFailed(std::nullopt);
    else
        d->connectFailed(noConnectionText());
}

void IMConnectProxy::reachabilityChanged(const fd::Notification& note) {
    auto* monitor = static_cast<const fd::Reachability*>(note.object);
    // Matched by address, so notices from monitors that belong to others are ignored.
    if (monitor != hostReach_.get() && monitor != curServerReach_.get()) return;
    // Losing the network is not passed on here; the delegate hears of it through connectFailed.
    if (!monitor->isReachable()) return;
    if (auto d = delegate.lock()) d->hasAvailableNetwork();
}

void IMConnectProxy::resetForTesting() {
    delegate.reset();
    serverList.reset();
    curIp.reset();
    curPort = 0;
    curServerReach_.reset();
    publicDBMgr_.reset();
    fetching_ = false;
    // The network monitor and its observer stay, because only start() sets them up and it runs
    // once.
    IMSocketManager::sharedInstance().connectDelegate = weak_from_this();
}
