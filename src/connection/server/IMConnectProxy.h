#pragma once

#include "connection/manager/IMSocketDelegates.h"
#include "foundation/NotificationCenter.h"
#include "foundation/ObserverToken.h"
#include "foundation/Reachability.h"
#include "storage/tables/misc/IMDBServerListProxy.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class IMPublicDatabaseManageObject;

// What the connect proxy tells the login proxy; every method is optional.
class IMConnectStatusDelegate {
public:
    virtual ~IMConnectStatusDelegate() = default;
    virtual void connectSucceed() {}
    // None when the network is up; the "No_conn" text when it is down.
    virtual void connectFailed(const std::optional<std::string>& text) {}
    virtual void hasAvailableNetwork() {}
};

// Chooses the messaging server and drives connect, disconnect and keep-alive. Servers come
// from the server list file (kept seven days in the shared table serveriplist); one is
// picked at random among those not failed in this run, else the fallback server.
// Main thread only.
class IMConnectProxy : public IMSocketManagerConnectDelegate, public std::enable_shared_from_this<IMConnectProxy> {
public:
    using ServerList = std::vector<std::shared_ptr<IMDBServerListModel>>;
    static constexpr double kListLifetime = 604800;  // seven days
    static constexpr const char* kServerListPath = "/server/server_new.xml";

    static IMConnectProxy& sharedInstance();

    // Deployment values (ServiceAddresses' "product_host" and "messaging_fallback"): where the
    // server list is fetched from (scheme, host and port, no closing "/"; none when unset) and
    // the server used when no listed one is usable (127.0.0.1, port 443, when unset).
    static std::string serverListHost();
    static std::string fallbackIp();
    static int64_t fallbackPort();

    std::weak_ptr<IMConnectStatusDelegate> delegate;

    std::optional<ServerList> serverList;
    std::optional<std::string> curIp;
    int64_t curPort = 0;

    void connetToServer();
    void disconnetToServer();
    void connetKeepLive();
    bool isConnected() const;

    // True when a server could be chosen at once; false while the list is being fetched.
    bool getServerList();
    bool parseXmlData(const std::string& bytes);
    std::shared_ptr<IMDBServerListModel> randomFromServerList();
    void chooseServerIp();
    void curServerFailed();
    bool isFetching() const { return fetching_; }

    // IMSocketManagerConnectDelegate
    void didConnectSuccess(const std::string& host, uint16_t port) override;
    void didReceiveError(const std::optional<SocketError>& error) override;

    void reachabilityChanged(const fd::Notification& note);

    void resetForTesting();

private:
    IMConnectProxy() = default;
    void start();
    std::shared_ptr<IMPublicDatabaseManageObject> publicDBMgr();
    void useFallbackList(bool replace);
    void watchServer(const std::string& ip, int64_t port);
    std::string noConnectionText() const;

    std::shared_ptr<fd::Reachability> hostReach_;
    std::shared_ptr<fd::Reachability> curServerReach_;
    std::shared_ptr<IMPublicDatabaseManageObject> publicDBMgr_;
    fd::ObserverToken reachabilityObserver_;
    bool fetching_ = false;
};
