/*
 * Stores system notices and keeps IMMemMgr's unread count and newest notice in step with the
 * table. Creating the table, inserting, deleting and marking as read each end in initSystemInfo,
 * which reads both values again and publishes them through onMain. State 0 means unread and 1
 * means read, and time, not msgId, decides which notice is newest.
 */
#include "storage/tables/notices/IMDataSystemMsgProxy.h"

#include "storage/memory/IMMemMgr.h"
#include "storage/models/IMMsgXMLModel.h"

namespace {
// msgId as primary key is what makes the INSERT fail for a notice that is already stored.
constexpr const char* kCreateSystemMessageTable =
    "CREATE TABLE IF NOT EXISTS systemmessage(msgId NUMBER PRIMARY KEY,state BOOLEAN,pid NUMBER,cid NUMBER,time "
    "NUMBER,msgTtl NUMBER,msgType NUMBER,msgData TEXT,ext1 TEXT,ext2 TEXT,ext3 TEXT)";
constexpr const char* kNewestSystemMessagesFirst = "SELECT * FROM systemmessage ORDER BY time DESC";
}  // namespace

bool IMDataSystemMsgProxy::createSystemMsgTable() {
    bool ok = createTabWithSqlStr(kTableName, kCreateSystemMessageTable);
    initSystemInfo();
    return ok;
}

// Leaves datetime at 0, as the table has no such column; use time for ordering.
std::shared_ptr<IMDataSystemMsgModelObject> IMDataSystemMsgProxy::rowFrom(const SqliteResultSet& rs) {
    auto row = std::make_shared<IMDataSystemMsgModelObject>();
    row->state = rs.boolForColumn("state");
    row->pid = rs.intForColumn("pid");
    row->cid = rs.intForColumn("cid");
    row->time = rs.doubleForColumn("time");
    row->msgTtl = rs.intForColumn("msgTtl");
    row->msgType = rs.intForColumn("msgType");
    row->msgId = rs.longLongIntForColumn("msgId");
    row->msgData = rs.stringForColumn("msgData");
    row->ext1 = rs.stringForColumn("ext1");
    row->ext2 = rs.stringForColumn("ext2");
    row->ext3 = rs.stringForColumn("ext3");
    return row;
}

bool IMDataSystemMsgProxy::insertSystemNotifyList(const IMDataSystemMsgModelObject& row) {
    IMMsgXMLModel parsed;
    // Parsing serves only as a check here. The parsed title and body are dropped, and the table
    // receives the raw msgData.
    parsed.parseSystmeXMLWithStr(row.msgData);
    if (!parsed.titleXML || parsed.titleXML->empty()) return false;
    if (!parsed.body || parsed.body->empty()) return false;
    // msgData is dereferenced only after a title and a body were found in it. The ext columns are
    // left out and start as NULL.
    bool ok = excuteUpdateSqlWithArrParameter(
        "INSERT INTO systemmessage (state, pid, cid, time, msgTtl, msgType, msgId, msgData) VALUES (?, ?, ?, ?, ?, "
        "?, ?, ?)",
        fd::Value::array({row.state ? 1 : 0, row.pid, row.cid, row.time, row.msgTtl, row.msgType, row.msgId,
                          *row.msgData}));
    // Refreshes even after a refused insert; notices rejected by the XML check return earlier and
    // touch nothing.
    initSystemInfo();
    return ok;
}

bool IMDataSystemMsgProxy::deleteSystemNotifyFromList(const IMDataSystemMsgModelObject& row) {
    bool ok = excuteUpdateSqlWithArrParameter("DELETE FROM systemmessage WHERE msgId = ?", fd::Value::array({row.msgId}));
    initSystemInfo();
    return ok;
}

bool IMDataSystemMsgProxy::updateSystemMsgsStateWith(const IMDataSystemMsgModelObject& row) {
    bool ok = excuteUpdateSqlWithArrParameter("UPDATE systemmessage SET state = 1 WHERE msgId = ?",
                                              fd::Value::array({row.msgId}));
    initSystemInfo();
    return ok;
}

// Marks the notice in ext1 and leaves state alone, so the unread count does not change and no
// refresh follows.
bool IMDataSystemMsgProxy::updateSystemMsgsReportWith(const IMDataSystemMsgModelObject& row) {
    return excuteUpdateSqlWithArrParameter("UPDATE systemmessage SET ext1 = 'YES' WHERE msgId = ?",
                                           fd::Value::array({row.msgId}));
}

SystemMsgRows IMDataSystemMsgProxy::systemMsgFromList() {
    return rowsOf(excuteQuery(kNewestSystemMessagesFirst), rowFrom);
}

std::shared_ptr<IMDataSystemMsgModelObject> IMDataSystemMsgProxy::backANewData() {
    auto rs = excuteQuery("SELECT * FROM systemmessage ORDER BY time DESC LIMIT 1");
    return firstRowOf(std::move(rs), rowFrom);
}

// A failed query gives 0, which a caller cannot tell from having no unread notices.
int64_t IMDataSystemMsgProxy::returnMsgCount() {
    auto rs = excuteQuery("SELECT count(*) co FROM systemmessage WHERE state = 0");
    if (!rs) return 0;
    int64_t count = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    db()->close();
    return count;
}

// Both reads finish before onMain is called, and the block captures their results by value, so the
// two fields are set together without touching the database there.
void IMDataSystemMsgProxy::initSystemInfo() {
    int64_t count = returnMsgCount();
    auto newest = backANewData();
    onMain([count, newest] {
        auto& mem = IMMemMgr::sharedInstance();
        mem.noReadSystemMsgCount.set(count);
        mem.lastSystemMsgObj.set(newest);
    });
}
