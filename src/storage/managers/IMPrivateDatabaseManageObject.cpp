/*
 * Builds the manager of one user's file in a fixed order: the user id, the queue, the handle, the
 * table proxies on both, and last the tables. A new table proxy has to be added both where the
 * proxies are made and where the tables are created.
 */
#include "storage/managers/IMPrivateDatabaseManageObject.h"

#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseLocalUserProxy.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/customers/IMDataBaseCustomersProxy.h"
#include "storage/tables/misc/HouseRecommendProxy.h"
#include "storage/tables/misc/IMDBHeaderProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"
#include "storage/tables/misc/IMDBTFastReplyProxy.h"
#include "storage/tables/misc/IMDeskSaveImageProxy.h"
#include "storage/tables/misc/IMOperationTabPrxoy.h"
#include "storage/tables/notices/IMDBUserRecTableProxy.h"
#include "storage/tables/notices/IMDataBaseTesselTeamTabProxy.h"
#include "storage/tables/notices/IMDataRemindMsgProxy.h"
#include "storage/tables/notices/IMDataSystemMsgProxy.h"

std::shared_ptr<IMPrivateDatabaseManageObject> IMPrivateDatabaseManageObject::create() {
    auto manager = std::make_shared<IMPrivateDatabaseManageObject>();
    // Set before the queue and the handle, since both take the file name from it; with the initial
    // 0 they would go to the file "0".
    manager->userId_ = IMMemMgr::sharedInstance().uid_64();
    manager->setQueue(nullptr);
    manager->setQueue(manager->queue());
    manager->createDataBaseWithName(std::to_string(manager->userId_));
    manager->initTabProxyWithDb(manager->db);
    manager->createTable();
    return manager;
}

std::shared_ptr<SqliteDatabaseQueue> IMPrivateDatabaseManageObject::queue() {
    // Opened on first need and then kept. After setQueue(nullptr) the next call opens a new one.
    if (!queue_) queue_ = openQueue(std::to_string(userId_));
    return queue_;
}

void IMPrivateDatabaseManageObject::initTabProxyWithDb(const std::shared_ptr<SqliteDatabase>& h) {
    auto q = queue();
    using P = IMDataBaseTableProxy;
    deskImageProxy = P::initWithDBQueue<IMDeskSaveImageProxy>(h, q);
    customerProxy = P::initWithDBQueue<IMDataBaseCustomersProxy>(h, q);
    teamProxy = P::initWithDBQueue<IMDataBaseTesselTeamTabProxy>(h, q);
    followProxy = P::initWithDBQueue<IMAddFollowProxy>(h, q);
    systemMsgProxy = P::initWithDBQueue<IMDataSystemMsgProxy>(h, q);
    remindMsgProxy = P::initWithDBQueue<IMDataRemindMsgProxy>(h, q);
    contactsProxy = P::initWithDBQueue<IMContactsTableProxy>(h, q);
    msgLogProxy = P::initWithDBQueue<IMDBMsgLogTableProxy>(h, q);
    localUserProxy = P::initWithDBQueue<IMDataBaseLocalUserProxy>(h, q);
    fastReplyProxy = P::initWithDBQueue<IMDBTFastReplyProxy>(h, q);
    // Made from the handle alone, unlike the other proxies here, and told that it works on the
    // private file.
    keyValueProxy = P::initWithDB<IMDBKeyValueProxy>(h, IMDBKeyValueProxy::FileKind::Private);
    userRecProxy = P::initWithDBQueue<IMDBUserRecTableProxy>(h, q);
    headerImgProxy = P::initWithDBQueue<IMDBHeaderProxy>(h, q);
    recommendProxy = P::initWithDBQueue<HouseRecommendProxy>(h, q);
    operationProxy = P::initWithDBQueue<IMOperationTabPrxoy>(h, q);
}

void IMPrivateDatabaseManageObject::createTable() {
    // The work runs even when the handle could not be opened, hence the isOpen test. The table
    // "localuser" stands for the whole set: a file that has it gets no transaction. If BEGIN
    // fails, `fresh` is false and the tables are created without the shared transaction.
    withHandleHeldOpen([this] {
        // A new file gets its tables in one transaction: one commit instead of one per table and
        // index, each of which wrote the schema again. A file that has its tables is only checked.
        const bool fresh = db && db->isOpen() && !db->tableExists("localuser") &&
                           db->executeUpdate("BEGIN IMMEDIATE");
        createTables();
        // After a failed commit the rollback drops the whole batch, and the second pass creates
        // the tables again outside that transaction.
        if (fresh && !db->executeUpdate("COMMIT")) {
            db->executeUpdate("ROLLBACK");
            createTables();
        }
    });
}

// Runs for files that already have their tables too, so each call has to accept an existing table.
// The proxies must have been made by initTabProxyWithDb before, as the pointers are used
// unchecked.
void IMPrivateDatabaseManageObject::createTables() {
    deskImageProxy->createTab();
    customerProxy->createTab();
    followProxy->createTab();
    teamProxy->createTeamTable();
    systemMsgProxy->createSystemMsgTable();
    remindMsgProxy->createRemindTable();
    contactsProxy->createContactsTable();
    msgLogProxy->createMsgLogTable();
    localUserProxy->createTab();
    fastReplyProxy->createTab();
    keyValueProxy->createTab();
    userRecProxy->createUserRecTable();
    headerImgProxy->createUserHeaderTable();
    recommendProxy->createRecommendTable();
    operationProxy->createOperationTable();
}
