/*
 * Keeps visitor reminders as one row per sender and mirrors the newest row and the unread count
 * into IMMemMgr. A new reminder is meant for isHaveRemindMsg first, which appends to an existing
 * row, and for insertRemindNotifyList when the sender has none. Here state 0 means unread and 1
 * means read. remindData gathers a sender's whole history, while remindTmpData holds the part
 * collected since it was last cleared.
 */
#include "storage/tables/notices/IMDataRemindMsgProxy.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "storage/memory/IMMemMgr.h"

namespace {
// fromUid as primary key enforces the single row per sender: a second plain INSERT for the same
// sender fails.
constexpr const char* kCreateRemindMessageTable =
    "CREATE TABLE IF NOT EXISTS remindmessage(fromUid NUMBER PRIMARY KEY,state BOOLEAN,datetime NUMBER,toUid "
    "NUMBER,showName TEXT,remindType NUMBER,remindData TEXT,remindTmpData TEXT,cateInfo TEXT,ext1 TEXT,ext2 "
    "TEXT,ext3 TEXT)";
constexpr const char* kNewestRemindMessagesFirst = "SELECT * FROM remindmessage ORDER BY datetime DESC";

// The setting may be stored as a number, a boolean or text, and only a value equal to 1 or true
// turns it on. The text "1" counts as on, "2" as off, and a missing dictionary or key as off.
bool remindMarkOn() {
    auto mark = fd::UserDefaults::standard().dictionaryForKey("MarkDic");
    if (!mark) return false;
    auto it = mark->find("IsRemindMark");
    if (it == mark->end()) return false;
    if (it->is_number()) return it->get<double>() == 1;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_string()) return std::atoll(it->get<std::string>().c_str()) == 1;
    return false;
}
}  // namespace

std::shared_ptr<IMDataRemindMsgModelObject> IMDataRemindMsgProxy::returnObjWithResult(const SqliteResultSet& rs) {
    auto row = std::make_shared<IMDataRemindMsgModelObject>();
    row->fromUid = rs.longLongIntForColumn("fromUid");
    row->toUid = rs.longLongIntForColumn("toUid");
    row->state = rs.boolForColumn("state");
    row->datetime = rs.doubleForColumn("datetime");
    // Has to follow the fromUid assignment, because a short or missing name is replaced by one
    // built from that id.
    row->setShowName(rs.stringForColumn("showName"));
    row->remindType = rs.intForColumn("remindType");
    row->setRemindData(rs.stringForColumn("remindData"));
    row->remindTmpData = rs.stringForColumn("remindTmpData");
    row->setCateInfo(rs.stringForColumn("cateInfo"));
    row->ext1 = rs.stringForColumn("ext1");
    row->ext2 = rs.stringForColumn("ext2");
    row->ext3 = rs.stringForColumn("ext3");
    return row;
}

bool IMDataRemindMsgProxy::createRemindTable() {
    bool ok = createTabWithSqlStr(kTableName, kCreateRemindMessageTable);
    // Trim before reading, so that the newest row and the count below describe what remains.
    if (ok) deleteMoreNum();
    auto newest = backANewData();
    // With the mark off, the count in IMMemMgr is left as it was rather than set to 0.
    bool withCount = remindMarkOn();
    int64_t count = withCount ? returnMsgCount() : 0;
    onMain([newest, withCount, count] {
        auto& mem = IMMemMgr::sharedInstance();
        mem.lastRemindMsgObj.set(newest);
        if (withCount) mem.noReadRemindMsgCount.set(count);
    });
    return ok;
}

// Both queries run on the calling thread, and only the finished values, captured by copy, are
// handed to onMain. Unlike createRemindTable, this publishes the count whatever the mark setting
// says.
void IMDataRemindMsgProxy::initInfoIMemMgr() {
    auto newest = backANewData();
    int64_t count = returnMsgCount();
    onMain([newest, count] {
        auto& mem = IMMemMgr::sharedInstance();
        mem.lastRemindMsgObj.set(newest);
        mem.noReadRemindMsgCount.set(count);
    });
}

bool IMDataRemindMsgProxy::insertRemindNotifyList(const IMDataRemindMsgModelObject& row) {
    // A reminder from a user to themselves is never stored.
    if (row.fromUid == row.toUid) return false;
    // The first reminder goes into both remindData and remindTmpData, since all of it is still
    // pending.
    bool ok = excuteUpdateSqlWithArrParameter(
        "INSERT INTO remindmessage (fromUid, state, datetime, toUid, showName, remindType, remindData, cateInfo, "
        "remindTmpData) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
        fd::Value::array({row.fromUid, row.state ? 1 : 0, row.datetime, row.toUid, row.showName(), row.remindType,
                          row.remindData(), row.cateInfo(), row.remindData()}));
    // Runs even when the insert failed, so the memory state matches the table either way.
    initInfoIMemMgr();
    return ok;
}

// With "a" stored and remindTmpData already cleared, a new "b" gives remindData "a&,&b" and
// remindTmpData "b"; a following "c" gives "a&,&b&,&c" and "b&,&c". False means either that the
// sender has no row or that the update failed.
bool IMDataRemindMsgProxy::isHaveRemindMsg(const IMDataRemindMsgModelObject& row) {
    auto stored = userNoReadRemindInfoWithUid(std::to_string(row.fromUid));
    if (!stored) return false;
    std::string data = stored->remindData() + kSeparator + row.remindData();
    const std::string tmp = stored->remindTmpData.value_or("");
    // The empty check keeps a separator from leading the pending text.
    std::string newTmp = tmp.empty() ? row.remindData() : tmp + kSeparator + row.remindData();
    if (!upDateRemindDataWithStr(data, newTmp, row.fromUid, row.datetime)) return false;
    FD_LOG("更新成功");
    initInfoIMemMgr();
    return true;
}

// Also sets state back to 0, so a sender already read becomes unread again, and the new datetime
// decides the row's place in the lists. It does not refresh IMMemMgr; isHaveRemindMsg does that
// afterwards.
bool IMDataRemindMsgProxy::upDateRemindDataWithStr(const std::string& data, const std::string& tmp, int64_t fromUid,
                                                   double time) {
    return excuteUpdateSqlWithArrParameter(
        "UPDATE remindmessage SET remindData = ?, remindTmpData = ?, state = 0, datetime = ? WHERE fromUid = ?",
        fd::Value::array({data, tmp, time, fromUid}));
}

bool IMDataRemindMsgProxy::updateRemindMsgsStateWith(const IMDataRemindMsgModelObject& row) {
    bool ok = excuteUpdateSqlWithArrParameter("UPDATE remindmessage SET state = 1 WHERE fromUid = ?",
                                              fd::Value::array({row.fromUid}));
    initInfoIMemMgr();
    return ok;
}

// Empties only the pending part, so the next append starts it afresh. The row, its history in
// remindData and its state stay, which is why the unread count needs no refresh.
bool IMDataRemindMsgProxy::deleteRemindReadMsgWithFromUid(const IMDataRemindMsgModelObject* row) {
    if (!row) return false;
    return excuteUpdateSqlWithArrParameter("UPDATE remindmessage SET remindTmpData = '' WHERE fromUid = ?",
                                           fd::Value::array({row->fromUid}));
}

bool IMDataRemindMsgProxy::deleteRemindNotifyFromList(const IMDataRemindMsgModelObject& row) {
    bool ok = excuteUpdateSqlWithArrParameter("DELETE FROM remindmessage WHERE fromUid = ?",
                                              fd::Value::array({row.fromUid}));
    initInfoIMemMgr();
    return ok;
}

// Finds the sender's row whether read or unread. The id text goes through atoll, so text without
// leading digits searches for sender 0.
std::shared_ptr<IMDataRemindMsgModelObject> IMDataRemindMsgProxy::userNoReadRemindInfoWithUid(
    const std::string& fromUid) {
    auto rs = executeQuery("SELECT * FROM remindmessage WHERE fromUid = ?",
                           fd::Value::array({std::atoll(fromUid.c_str())}));
    return firstRowOf(std::move(rs), returnObjWithResult);
}

// A negative stopAfter reads everything. The limit is tested after a row has been added, so 0
// still returns one row when the table has any.
RemindMsgRows IMDataRemindMsgProxy::readList(const char* sql, int stopAfter) {
    RemindMsgRows rows;
    auto rs = excuteQuery(sql);
    if (!rs) return rows;
    while (rs->next()) {
        rows.push_back(returnObjWithResult(*rs));
        if (stopAfter >= 0 && static_cast<int>(rows.size()) >= stopAfter) break;
    }
    rs->close();
    db()->close();
    return rows;
}

RemindMsgRows IMDataRemindMsgProxy::remindMsgFromList() { return readList(kNewestRemindMessagesFirst, -1); }

RemindMsgRows IMDataRemindMsgProxy::remindMsgFromListWithCount(int count) {
    // A count of 5 reads up to 6 rows and 0 reads 1; negative counts are turned into 1 because
    // readList would take them as no limit.
    return readList(kNewestRemindMessagesFirst, count < 0 ? 1 : count + 1);
}

std::shared_ptr<IMDataRemindMsgModelObject> IMDataRemindMsgProxy::backANewData() {
    auto rows = readList(kNewestRemindMessagesFirst, 1);
    if (rows.empty()) return std::make_shared<IMDataRemindMsgModelObject>();
    return rows.front();
}

// Counts senders, not single reminders: three pending reminders from one sender add 1.
int64_t IMDataRemindMsgProxy::returnMsgCount() {
    auto rs = excuteQuery("SELECT count(*) co FROM remindmessage WHERE state = 0");
    if (!rs) return 0;
    int64_t count = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    db()->close();
    return count;
}

int64_t IMDataRemindMsgProxy::returnNumTotalCount() {
    auto rs = excuteQuery("SELECT count(*) co FROM remindmessage");
    if (!rs) return 0;
    int64_t count = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    db()->close();
    return count;
}

// With 31 rows the one with the oldest datetime goes; with 30 or fewer nothing is run. False
// therefore also means that there was nothing to trim.
bool IMDataRemindMsgProxy::deleteMoreNum() {
    if (returnNumTotalCount() <= 30) return false;
    return excuteUpdateSqlWithArrParameter(
        "DELETE FROM remindmessage WHERE fromUid NOT IN (SELECT fromUid FROM remindmessage ORDER BY datetime DESC "
        "LIMIT 30)",
        fd::Value::array());
}
