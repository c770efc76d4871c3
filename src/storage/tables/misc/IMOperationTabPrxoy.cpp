/*
 * Remembers per industry when an operation of some type was last recorded, and the launch
 * advertisement last stored. Neither table has a primary key or unique constraint; the insert
 * methods keep one row per key by looking for it first and then choosing UPDATE or INSERT. A
 * writer that skips this lookup could add duplicates. Launch rows carry the fixed type '5', which
 * the lookups also filter on.
 */
#include "storage/tables/misc/IMOperationTabPrxoy.h"

#include "foundation/Clock.h"

bool IMOperationTabPrxoy::createOperationTable() {
    return createTabWithSqlStr("imoperationinfo",
                               "CREATE TABLE IF NOT EXISTS imoperationinfo(industry TEXT,type TEXT,lasttime NUMBER,"
                               "ext1 TEXT,ext2 TEXT)");
}

double IMOperationTabPrxoy::lastTimeWithIndustry(int64_t industry, uint64_t type) {
    // Both columns are TEXT, so the numbers are written and compared as decimal text: industry 4
    // is "4".
    auto rs = executeQuery("SELECT * FROM imoperationinfo where industry = ? and type = ?",
                           fd::Value::array({std::to_string(industry), std::to_string(type)}));
    if (!rs) return -1;
    // -1 stands for no row, and above also for a failed query, so it must not be stored as a real
    // time.
    double last = rs->next() ? rs->doubleForColumn("lasttime") : -1;
    rs->close();
    db()->close();
    return last;
}

bool IMOperationTabPrxoy::insertOperationRecord(int64_t industry, uint64_t type, double lastTime) {
    // The lookup decides the statement: with nothing stored for industry 4 and type 2 it gives -1
    // and a row is inserted; the next call finds that time and updates the row.
    if (lastTimeWithIndustry(industry, type) != -1) {
        return excuteUpdateSqlWithArrParameter(
            "Update imoperationinfo set lasttime = ? where industry = ? and type = ?",
            fd::Value::array({lastTime, std::to_string(industry), std::to_string(type)}));
    }
    return excuteUpdateSqlWithArrParameter("INSERT into imoperationinfo  (industry,type,lasttime) values  (?,?,?)",
                                           fd::Value::array({std::to_string(industry), std::to_string(type), lastTime}));
}

bool IMOperationLaunchTabProxy::createLaunchOperationTable() {
    return createTabWithSqlStr("imlaunchoperationinfo",
                               "CREATE TABLE IF NOT EXISTS imlaunchoperationinfo(industry TEXT,type TEXT,lasttime "
                               "NUMBER,open TEXT,version TEXT,url TEXT,isclick TEXT,showtime TEXT,picurl TEXT,ext1 "
                               "TEXT,ext2 TEXT,ext3 TEXT)");
}

std::shared_ptr<IMOperatinDM> IMOperationLaunchTabProxy::p_createOperatinWithDB(const SqliteResultSet& rs) {
    auto op = std::make_shared<IMOperatinDM>();
    op->url = rs.stringForColumn("url");
    op->on = rs.stringForColumn("open");
    op->pic = rs.stringForColumn("industry");
    op->version = std::string("1");
    op->isclick = rs.stringForColumn("isclick");
    op->showtime = rs.stringForColumn("showtime");
    op->picurl = rs.stringForColumn("picurl");
    // The same number as the type '5' in the table.
    op->advertisementType = 5;
    return op;
}

std::shared_ptr<IMOperatinDM> IMOperationLaunchTabProxy::selectLaunchOperationInfoWithIndustry(int64_t industry) {
    auto rs = executeQuery("SELECT * FROM imlaunchoperationinfo where type = '5' and industry = ?",
                           fd::Value::array({std::to_string(industry)}));
    return firstRowOf(std::move(rs), p_createOperatinWithDB);
}

std::shared_ptr<IMOperatinDM> IMOperationLaunchTabProxy::selectLaunchOperationInfoLastDate() {
    // The maximum is taken over the whole table, so the industry plays no part in the choice.
    auto rs = excuteQuery(
        "SELECT * FROM imlaunchoperationinfo where type = '5' and lasttime = (select max(lasttime) from "
        "imlaunchoperationinfo)");
    return firstRowOf(std::move(rs), p_createOperatinWithDB);
}

bool IMOperationLaunchTabProxy::insertLaunchOperationRecord(const IMOperatinDM& operation, int64_t industry) {
    // lasttime is the moment of storing, not a value from the operation.
    const double now = fd::clock().now();
    fd::Value values = fd::Value::array();
    // This order is that of the columns open, version, url, isclick, showtime and picurl in both
    // statements below; a field added or moved here must be changed in both.
    for (const auto* field : {&operation.on, &operation.version, &operation.url, &operation.isclick,
                              &operation.showtime, &operation.pic}) {
        addObjectIfNil(values, *field);
    }
    if (selectLaunchOperationInfoWithIndustry(industry)) {
        // The UPDATE has eight placeholders: the time, the six values, then the industry for its
        // WHERE clause.
        fd::Value args = fd::Value::array({now});
        for (auto& v : values) args.push_back(v);
        args.push_back(std::to_string(industry));
        return excuteUpdateSqlWithArrParameter(
            "Update imlaunchoperationinfo set lasttime = ? , open = ?, version = ? , url = ? , isclick = ? ,showtime "
            "= ? ,picurl = ? where industry = ? and type = '5'",
            args);
    }
    // The INSERT also takes eight, but industry and time come first; the type is a literal and
    // needs no argument.
    fd::Value args = fd::Value::array({std::to_string(industry), now});
    for (auto& v : values) args.push_back(v);
    return excuteUpdateSqlWithArrParameter(
        "INSERT INTO imlaunchoperationinfo  (industry,type,lasttime,open,version,url,isclick,showtime,picurl) "
        "values  (?,'5',?,?,?,?,?,?,?)",
        args);
}
