/*
 * Keeps one avatar type per uid in headerimgtable and can return the choice stored last. The
 * insert writes a time stamp into ext1, and returnlastTypeNum sorts on that column, so the two
 * depend on the same stamp format.
 */
#include "storage/tables/misc/IMDBHeaderProxy.h"

#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"

namespace {
constexpr const char* kCreateHeaderTable =
    "CREATE TABLE IF NOT EXISTS headerimgtable(uid TEXT PRIMARY KEY,typeNum NUMBER,ext1 TEXT,ext2 TEXT,ext3 TEXT)";

std::shared_ptr<IMDBHeaderObject> headerFrom(const SqliteResultSet& rs) {
    auto row = std::make_shared<IMDBHeaderObject>();
    row->setTypeNum(rs.longLongIntForColumn("typeNum"));
    row->uid = rs.stringForColumn("uid");
    return row;
}
}  // namespace

bool IMDBHeaderProxy::createUserHeaderTable() { return createTabWithSqlStr(kTableName, kCreateHeaderTable); }

std::shared_ptr<IMDBHeaderObject> IMDBHeaderProxy::selectInfoFromTableWithUid(const std::string& uid) {
    auto rs = executeQuery("SELECT * FROM headerimgtable WHERE uid = ?", fd::Value::array({uid}));
    return firstRowOf(std::move(rs), headerFrom);
}

bool IMDBHeaderProxy::insertTableWithModel(IMDBHeaderObject& row) {
    if (!row.uid) return false;
    // The fields run from year down to second, zero-padded and in UTC, so comparing stamps as text
    // also compares them in time: "09:59:59" sorts before "10:00:00" on the same day.
    fd::DateFormatter formatter("yyyy-MM-dd HH:mm:ss", fd::TimeZone::utc(), fd::DateFormatter::kPosixLocale);
    std::string stamp = formatter.format(fd::clock().now()) + " +0000";
    // typeNum() writes 0 into the caller's row when the type is unset, which is why row is not
    // const.
    return excuteUpdateSqlWithArrParameter("INSERT INTO headerimgtable (uid, typeNum, ext1) VALUES (?, ?, ?)",
                                           fd::Value::array({*row.uid, row.typeNum(), stamp}));
}

std::shared_ptr<IMDBHeaderObject> IMDBHeaderProxy::returnlastTypeNum() {
    auto rs = excuteQuery("SELECT * FROM headerimgtable ORDER BY ext1 DESC LIMIT 1");
    auto row = std::make_shared<IMDBHeaderObject>();
    if (!rs) return row;
    // Without a row, the fresh object made above is returned, so the result is not null.
    if (rs->next()) row = headerFrom(*rs);
    rs->close();
    db()->close();
    return row;
}

bool IMDBHeaderProxy::clearInfoFromTable() {
    return excuteUpdateSqlWithArrParameter("DELETE FROM headerimgtable", fd::Value::array());
}
