/*
 * Stores the social-platform logins of a device, one row per pair of uid3rd and type3rd. Writes
 * bind the model's fields into fixed statements, and both reads build their objects through
 * rowFrom, so a new column has to be added to the table, the row reader and the replace statement
 * together. Saving a login writes five columns at once, while the two flag updates change one
 * column of a row that is already there.
 */
#include "storage/tables/accounts/IMDB3rdUserInfoTabProxy.h"

namespace {
std::shared_ptr<IMDB3rdUserinfoModelObject> rowFrom(const SqliteResultSet& rs) {
    auto row = std::make_shared<IMDB3rdUserinfoModelObject>();
    row->uid3rd = rs.stringForColumn("uid3rd");
    row->type3rd = rs.intForColumn("type3rd");
    row->time = rs.doubleForColumn("time");
    row->isautologin = rs.boolForColumn("isautologin");
    row->industryid = rs.intForColumn("industryid");
    row->reserve1 = rs.stringForColumn("reserve1");
    row->reserve2 = rs.stringForColumn("reserve2");
    row->reserve3 = rs.stringForColumn("reserve3");
    row->reserve4 = rs.stringForColumn("reserve4");
    row->reserve5 = rs.stringForColumn("reserve5");
    return row;
}
}  // namespace

// The key spans both columns, so the same uid3rd under types 1 and 2 makes two rows.
bool IMDB3rdUserInfoTabProxy::createTab() {
    return createTabWithSqlStr("userinfo3rd",
                               "CREATE TABLE IF NOT EXISTS userinfo3rd(uid3rd TEXT,type3rd NUMBER,time NUMBER,"
                               "isautologin BOOLEAN,industryid NUMBER,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT,"
                               "reserve4 TEXT,reserve5 TEXT,PRIMARY KEY(uid3rd, type3rd))");
}

// REPLACE removes a row with the same key before inserting, so the reserve columns, which are not
// named here, end up NULL. A row without uid3rd is refused because the value is dereferenced
// below.
bool IMDB3rdUserInfoTabProxy::updata_3rdUserinfo(const IMDB3rdUserinfoModelObject* row) {
    if (!row || !row->uid3rd) return false;
    return excuteUpdateSqlWithArrParameter(
        "replace into userinfo3rd ( uid3rd, type3rd, time, isautologin, industryid ) values ( ?, ?, ?, ?, ? ) ",
        fd::Value::array({*row->uid3rd, row->type3rd, row->time, row->isautologin ? 1 : 0, row->industryid}));
}

// Unlike the replace above, this leaves the time, and so the order of check_userinfo, as it was,
// and creates no row when the key is missing.
bool IMDB3rdUserInfoTabProxy::updateAutoLogin(const IMDB3rdUserinfoModelObject* row) {
    if (!row) return false;
    return excuteUpdateSqlWithArrParameter(
        "update userinfo3rd set isautologin = ? where uid3rd = ? and type3rd = ?",
        fd::Value::array({row->isautologin ? 1 : 0, row->uid3rd ? fd::Value(*row->uid3rd) : fd::Value(), row->type3rd}));
}

bool IMDB3rdUserInfoTabProxy::updateChooseIndustry(const IMDB3rdUserinfoModelObject* row) {
    if (!row) return false;
    return excuteUpdateSqlWithArrParameter(
        "update userinfo3rd set industryid = ? where uid3rd = ? and type3rd = ?",
        fd::Value::array({row->industryid, row->uid3rd ? fd::Value(*row->uid3rd) : fd::Value(), row->type3rd}));
}

bool IMDB3rdUserInfoTabProxy::delete_userinfoByUid(const std::string& uid, int type) {
    return excuteUpdateSqlWithArrParameter("delete from userinfo3rd where uid3rd = ? and type3rd = ?",
                                           fd::Value::array({uid, type}));
}

UserInfo3rdRows IMDB3rdUserInfoTabProxy::check_userinfo() {
    return rowsOf(excuteQuery("SELECT * FROM userinfo3rd ORDER BY time DESC"), rowFrom);
}

std::shared_ptr<IMDB3rdUserinfoModelObject> IMDB3rdUserInfoTabProxy::check_userinfoByUid(const std::string& uid,
                                                                                      int type) {
    auto rs = executeQuery("SELECT * FROM userinfo3rd WHERE uid3rd = ? AND type3rd = ?", fd::Value::array({uid, type}));
    return firstRowOf(std::move(rs), rowFrom);
}
