#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/notices/IMDataRemindMsgModelObject.h"

#include <memory>
#include <string>
#include <vector>

using RemindMsgRows = std::vector<std::shared_ptr<IMDataRemindMsgModelObject>>;

// Visitor reminders (remindmessage), one row per sender, kept to the 30 most recent senders.
class IMDataRemindMsgProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "remindmessage";
    static constexpr const char* kSeparator = "&,&";

    bool createRemindTable();
    bool insertRemindNotifyList(const IMDataRemindMsgModelObject& row);
    // Appends a new reminder to its sender's row; NO when the sender has none.
    bool isHaveRemindMsg(const IMDataRemindMsgModelObject& row);
    bool upDateRemindDataWithStr(const std::string& data, const std::string& tmp, int64_t fromUid, double time);
    bool updateRemindMsgsStateWith(const IMDataRemindMsgModelObject& row);
    bool deleteRemindReadMsgWithFromUid(const IMDataRemindMsgModelObject* row);
    bool deleteRemindNotifyFromList(const IMDataRemindMsgModelObject& row);
    std::shared_ptr<IMDataRemindMsgModelObject> userNoReadRemindInfoWithUid(const std::string& fromUid);
    RemindMsgRows remindMsgFromList();
    // Stops after count + 1 rows.
    RemindMsgRows remindMsgFromListWithCount(int count);
    // An empty row (not nullptr) on an empty table.
    std::shared_ptr<IMDataRemindMsgModelObject> backANewData();
    int64_t returnMsgCount();
    int64_t returnNumTotalCount();
    bool deleteMoreNum();
    static std::shared_ptr<IMDataRemindMsgModelObject> returnObjWithResult(const SqliteResultSet& rs);
    void initInfoIMemMgr();

private:
    RemindMsgRows readList(const char* sql, int stopAfter);
};
