#pragma once

#include "storage/managers/IMDataBaseManageObject.h"

#include <cstdint>
#include <memory>

class IMDataBaseCustomersProxy;
class IMDataBaseTesselTeamTabProxy;
class IMAddFollowProxy;
class IMDataRemindMsgProxy;
class IMDataSystemMsgProxy;
class IMContactsTableProxy;
class IMDBMsgLogTableProxy;
class IMDataBaseLocalUserProxy;
class IMDBTFastReplyProxy;
class IMDeskSaveImageProxy;
class IMDBKeyValueProxy;
class IMDBUserRecTableProxy;
class IMDBHeaderProxy;
class HouseRecommendProxy;
class IMOperationTabPrxoy;

// Manager of the per-user file (named by the user id current at creation): creating one opens
// it and creates every messaging-side table, with the tables' side effects on the user state.
class IMPrivateDatabaseManageObject : public IMDataBaseManageObject {
public:
    // -init
    static std::shared_ptr<IMPrivateDatabaseManageObject> create();

    // The user whose file this manager serves (0 without a user).
    int64_t userId() const { return userId_; }

    std::shared_ptr<IMDataBaseCustomersProxy> customerProxy;
    std::shared_ptr<IMDataBaseTesselTeamTabProxy> teamProxy;
    std::shared_ptr<IMAddFollowProxy> followProxy;
    std::shared_ptr<IMDataRemindMsgProxy> remindMsgProxy;
    std::shared_ptr<IMDataSystemMsgProxy> systemMsgProxy;
    std::shared_ptr<IMContactsTableProxy> contactsProxy;
    std::shared_ptr<IMDBMsgLogTableProxy> msgLogProxy;
    std::shared_ptr<IMDataBaseLocalUserProxy> localUserProxy;
    std::shared_ptr<IMDBTFastReplyProxy> fastReplyProxy;
    std::shared_ptr<IMDeskSaveImageProxy> deskImageProxy;
    std::shared_ptr<IMDBKeyValueProxy> keyValueProxy;
    std::shared_ptr<IMDBUserRecTableProxy> userRecProxy;
    std::shared_ptr<IMDBHeaderProxy> headerImgProxy;
    std::shared_ptr<HouseRecommendProxy> recommendProxy;
    std::shared_ptr<IMOperationTabPrxoy> operationProxy;

    std::shared_ptr<SqliteDatabaseQueue> queue();
    void setQueue(std::shared_ptr<SqliteDatabaseQueue> queue) { queue_ = std::move(queue); }

    void initTabProxyWithDb(const std::shared_ptr<SqliteDatabase>& db);
    void createTable();

private:
    void createTables();
    int64_t userId_ = 0;
    std::shared_ptr<SqliteDatabaseQueue> queue_;
};
