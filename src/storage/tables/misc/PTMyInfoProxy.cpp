/*
 * Holds two small tables keyed by dataid: contact details in ptMyInfo and visited villages in
 * pthistoryvillage. They differ in how they write: updateInfo replaces the row with the same id,
 * while insertVillage only adds. Both lists are read back by descending dataid, and the ext
 * columns are read but not written here.
 */
#include "storage/tables/misc/PTMyInfoProxy.h"

bool PTMyInfoProxy::createTable() {
    return createTabWithSqlStr("ptMyInfo",
                               "CREATE TABLE IF NOT EXISTS ptMyInfo( dataid TEXT PRIMARY KEY, companyname TEXT,username "
                               "TEXT,phonenumber TEXT,ext1 TEXT, ext2 TEXT, ext3 TEXT)");
}

bool PTMyInfoProxy::clearTabel() { return excuteUpdateSqlWithArrParameter("delete from ptMyInfo", fd::Value::array()); }

bool PTMyInfoProxy::deleteInfo(const std::string& dataId) {
    return excuteUpdateSqlWithArrParameter("delete from ptMyInfo where dataid = ?", fd::Value::array({dataId}));
}

bool PTMyInfoProxy::updateInfo(const PTMyInfoModel& m) {
    // dataid is the primary key, so the old row must go first or the insert below would be
    // refused. A model without an id has nothing to delete.
    if (m.dataID) deleteInfo(*m.dataID);
    fd::Value args = fd::Value::array();
    // The order must match the column list of the insert, as the values are bound by position.
    for (const auto* f : {&m.dataID, &m.companyName, &m.userName, &m.phoneNumber}) addObjectIfNil(args, *f);
    // The ext columns are not listed, so they are NULL in the new row whatever the old one held.
    // The result returned is that of this insert; the delete's result is not looked at.
    return excuteUpdateSqlWithArrParameter(
        "insert into ptMyInfo (dataid, companyname, username, phonenumber) values (?,?,?,?)", args);
}

std::vector<std::shared_ptr<PTMyInfoModel>> PTMyInfoProxy::getMyInfo() {
    // dataid is TEXT, so the order is by characters: "9" comes before "10".
    return rowsOf(excuteQuery("select * from ptMyInfo order by dataid desc"), [](const SqliteResultSet& rs) {
        auto m = std::make_shared<PTMyInfoModel>();
        m->dataID = rs.stringForColumn("dataid");
        m->companyName = rs.stringForColumn("companyname");
        m->userName = rs.stringForColumn("username");
        m->phoneNumber = rs.stringForColumn("phonenumber");
        m->ext1 = rs.stringForColumn("ext1");
        m->ext2 = rs.stringForColumn("ext2");
        m->ext3 = rs.stringForColumn("ext3");
        return m;
    });
}

bool PTVillageHistoryProxy::createTable() {
    return createTabWithSqlStr("pthistoryvillage",
                               "CREATE TABLE IF NOT EXISTS pthistoryvillage( dataid TEXT PRIMARY KEY, villageid "
                               "TEXT,villagename TEXT,ext1 TEXT, ext2 TEXT, ext3 TEXT)");
}

bool PTVillageHistoryProxy::clearTabel() {
    return excuteUpdateSqlWithArrParameter("delete from pthistoryvillage", fd::Value::array());
}

bool PTVillageHistoryProxy::deleteVillage(const std::string& dataId) {
    return excuteUpdateSqlWithArrParameter("delete from pthistoryvillage where dataid = ?", fd::Value::array({dataId}));
}

// A plain insert: a dataid already stored is refused, so a caller that wants to renew an entry
// calls deleteVillage first.
bool PTVillageHistoryProxy::insertVillage(const PTVillageHistoryModel& m) {
    fd::Value args = fd::Value::array();
    for (const auto* f : {&m.dataID, &m.villageID, &m.villageName}) addObjectIfNil(args, *f);
    return excuteUpdateSqlWithArrParameter("insert into pthistoryvillage (dataid, villageid, villagename) values (?,?,?)",
                                           args);
}

std::vector<std::shared_ptr<PTVillageHistoryModel>> PTVillageHistoryProxy::getHistoryVillage() {
    // Text order again, so the newest entry comes first only if the ids themselves sort that way.
    return rowsOf(excuteQuery("select * from pthistoryvillage order by dataid desc"), [](const SqliteResultSet& rs) {
        auto m = std::make_shared<PTVillageHistoryModel>();
        m->dataID = rs.stringForColumn("dataid");
        m->villageID = rs.stringForColumn("villageid");
        m->villageName = rs.stringForColumn("villagename");
        m->ext1 = rs.stringForColumn("ext1");
        m->ext2 = rs.stringForColumn("ext2");
        m->ext3 = rs.stringForColumn("ext3");
        return m;
    });
}
