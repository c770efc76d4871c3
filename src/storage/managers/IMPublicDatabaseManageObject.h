#pragma once

#include "storage/managers/IMDataBaseManageObject.h"
#include "storage/proxy/IMDataBaseTableProxy.h"

#include <functional>
#include <memory>

class IMDataBaseServerListTableProxy;
class IMDataBaseUseInfoTabProxy;
class IMDBKeyValueProxy;
class IMDBServerListProxy;
class IMDB3rdUserInfoTabProxy;
class IMOperationLaunchTabProxy;

// Manager of the shared file "ORMEL": creating one opens it and creates every table of it.
class IMPublicDatabaseManageObject : public IMDataBaseManageObject {
public:
    // The usage-event log's proxy belongs to the reporter; it registers how to make it and
    // create its table (imreportlog).
    struct LogsProxyFactory {
        std::function<std::shared_ptr<IMDataBaseTableProxy>(std::shared_ptr<SqliteDatabase>,
                                                            std::shared_ptr<SqliteDatabaseQueue>)>
            make;
        std::function<bool(IMDataBaseTableProxy&)> createLogsTable;
    };
    static void setLogsProxyFactory(LogsProxyFactory factory);

    // -init
    static std::shared_ptr<IMPublicDatabaseManageObject> create();

    std::shared_ptr<IMDataBaseServerListTableProxy> sevListProxy;
    std::shared_ptr<IMDataBaseUseInfoTabProxy> infoProxy;
    std::shared_ptr<IMDBKeyValueProxy> keyValueProxy;
    std::shared_ptr<IMDBServerListProxy> serverListProxy;
    std::shared_ptr<IMDB3rdUserInfoTabProxy> info3rdProxy;
    std::shared_ptr<IMDataBaseTableProxy> logsProxy;
    std::shared_ptr<IMOperationLaunchTabProxy> operationLaunchProxy;

    // Made on first call for the shared file; nullptr when it cannot be opened.
    std::shared_ptr<SqliteDatabaseQueue> queue();
    void setQueue(std::shared_ptr<SqliteDatabaseQueue> queue) { queue_ = std::move(queue); }

    void initTabProxyWithDb(const std::shared_ptr<SqliteDatabase>& db);
    void createTable();

private:
    void createTables();
    std::shared_ptr<SqliteDatabaseQueue> queue_;
};
