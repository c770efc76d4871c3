#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/notices/IMDataBaseTesselTeamModelObject.h"

#include <memory>
#include <vector>

using TeamMsgRows = std::vector<std::shared_ptr<IMDataBaseTesselTeamModelObject>>;

// The service team's messages (tesselteammsgs): a message is kept only when newer than every
// stored one of its type, and each stored one is announced with "notification_tesselteammsg".
class IMDataBaseTesselTeamTabProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "tesselteammsgs";
    static constexpr const char* kNotification = "notification_tesselteammsg";

    bool createTeamTable();
    bool insertTesselTeamMsg(const IMDataBaseTesselTeamModelObject* row);
    bool isValidMsg(const IMDataBaseTesselTeamModelObject* row);
    // Every row, newest first; afterwards all are read.
    TeamMsgRows checkTesselTeamMsgs();
    std::shared_ptr<IMDataBaseTesselTeamModelObject> checkTesselLastMsg();
    int64_t checkTesselNotReadCount();
    bool updateTesselMsgsState();
    static std::shared_ptr<IMDataBaseTesselTeamModelObject> convertToModel(const SqliteResultSet& rs);
};
