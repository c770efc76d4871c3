/*
 * Sets up the shared database: opens the file, builds the table proxies over its handle, then
 * creates the tables. create() keeps these stages in a fixed order, because the proxies take the
 * handle and the table step calls through the proxies. The log table is optional and comes from a
 * factory in a process-wide slot, which a mutex guards so that one thread can replace it while
 * another reads it.
 */
#include "storage/managers/IMPublicDatabaseManageObject.h"

#include "storage/tables/accounts/IMDB3rdUserInfoTabProxy.h"
#include "storage/tables/accounts/IMDataBaseUseInfoTabProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/misc/IMDBServerListProxy.h"
#include "storage/tables/misc/IMOperationTabPrxoy.h"

#include <mutex>

namespace {
std::mutex gFactoryMutex;
IMPublicDatabaseManageObject::LogsProxyFactory gLogsFactory;
}  // namespace

// Takes effect for managers whose proxies are built afterwards; one built while no maker was
// registered keeps a null logsProxy, and its log table step is skipped.
void IMPublicDatabaseManageObject::setLogsProxyFactory(LogsProxyFactory factory) {
    std::lock_guard lock(gFactoryMutex);
    gLogsFactory = std::move(factory);
}

std::shared_ptr<IMPublicDatabaseManageObject> IMPublicDatabaseManageObject::create() {
    auto manager = std::make_shared<IMPublicDatabaseManageObject>();
    // The first-install check runs before any connection of this manager touches the file.
    manager->createDataBaseWithName(kSharedFileName);
    // Dropping the cached queue forces the queue() call on the next line to open one instead of
    // returning an earlier one.
    manager->setQueue(nullptr);
    manager->setQueue(manager->queue());
    manager->initTabProxyWithDb(manager->db);
    manager->createTable();
    return manager;
}

std::shared_ptr<SqliteDatabaseQueue> IMPublicDatabaseManageObject::queue() {
    if (!queue_) queue_ = openQueue(kSharedFileName);
    return queue_;
}

void IMPublicDatabaseManageObject::initTabProxyWithDb(const std::shared_ptr<SqliteDatabase>& handle) {
    auto q = queue();
    infoProxy = IMDataBaseTableProxy::initWithDBQueue<IMDataBaseUseInfoTabProxy>(handle, q);
    sevListProxy = IMDataBaseTableProxy::initWithDBQueue<IMDataBaseServerListTableProxy>(handle, q);
    keyValueProxy = IMDataBaseTableProxy::initWithDB<IMDBKeyValueProxy>(handle, IMDBKeyValueProxy::FileKind::Public);
    serverListProxy = IMDataBaseTableProxy::initWithDBQueue<IMDBServerListProxy>(handle, q);
    info3rdProxy = IMDataBaseTableProxy::initWithDBQueue<IMDB3rdUserInfoTabProxy>(handle, q);
    LogsProxyFactory factory;
    {
        std::lock_guard lock(gFactoryMutex);
        // Copied out so that the callback runs with the mutex released; std::mutex is not
        // recursive, so a maker that itself called setLogsProxyFactory would deadlock under the
        // lock.
        factory = gLogsFactory;
    }
    if (factory.make) logsProxy = factory.make(handle, q);
    operationLaunchProxy = IMDataBaseTableProxy::initWithDBQueue<IMOperationLaunchTabProxy>(handle, q);
}

void IMPublicDatabaseManageObject::createTable() {
    withHandleHeldOpen([this] { createTables(); });
}

// initTabProxyWithDb must have run first: apart from logsProxy, the proxies are used here without
// a null check.
void IMPublicDatabaseManageObject::createTables() {
    infoProxy->createTab();
    sevListProxy->createTab();
    keyValueProxy->createTab();
    serverListProxy->createTab();
    info3rdProxy->createTab();
    if (logsProxy) {
        LogsProxyFactory factory;
        {
            std::lock_guard lock(gFactoryMutex);
            factory = gLogsFactory;
        }
        if (factory.createLogsTable) factory.createLogsTable(*logsProxy);
    }
    operationLaunchProxy->createLaunchOperationTable();
}
