#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/notices/IMDataSystemMsgModelObject.h"

#include <memory>
#include <vector>

using SystemMsgRows = std::vector<std::shared_ptr<IMDataSystemMsgModelObject>>;

// System notices (systemmessage). Each change refreshes the user state's unread count and newest notice.
class IMDataSystemMsgProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "systemmessage";

    bool createSystemMsgTable();
    // Only a notice whose XML has a title and a body; a stored msgId is refused.
    bool insertSystemNotifyList(const IMDataSystemMsgModelObject& row);
    bool deleteSystemNotifyFromList(const IMDataSystemMsgModelObject& row);
    bool updateSystemMsgsStateWith(const IMDataSystemMsgModelObject& row);
    bool updateSystemMsgsReportWith(const IMDataSystemMsgModelObject& row);
    SystemMsgRows systemMsgFromList();
    std::shared_ptr<IMDataSystemMsgModelObject> backANewData();
    int64_t returnMsgCount();
    void initSystemInfo();

private:
    static std::shared_ptr<IMDataSystemMsgModelObject> rowFrom(const SqliteResultSet& rs);
};
