#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// A messaging server entry; also the connection's in-memory entry.
class IMDBServerListModel : public IMDataBaseModelObject {
public:
    OptString ip;
    int64_t port = 0;
    double sortTime = 0;
    bool bFailed = false;  // this run only, never stored
};

// The cached server list (serveriplist).
class IMDBServerListProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    // Newest first; nullopt when the table is empty.
    std::optional<std::vector<std::shared_ptr<IMDBServerListModel>>> get_AllServerList();
    bool insert_ServerList(const IMDBServerListModel* entry);
};

class IMDataBaseSeverListModelObject : public IMDataBaseModelObject {
public:
    int64_t id = 0;
    OptString ip;
    OptString port;
    double time_serverlist = 0;
    OptString reserve1, reserve2, reserve3;
};

// The older server table (serverlist): created, never read back.
class IMDataBaseServerListTableProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    std::vector<std::shared_ptr<IMDataBaseSeverListModelObject>> check_serverlist();
    void otherInitWork() override {}
};
