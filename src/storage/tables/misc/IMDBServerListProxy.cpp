/*
 * Caches server addresses in serveriplist and reads them back by descending sort time; a second
 * proxy creates the separate serverlist table. In the first table ip and port together identify an
 * entry, so storing a known server again renews it instead of adding a row.
 */
#include "storage/tables/misc/IMDBServerListProxy.h"

bool IMDBServerListProxy::createTab() {
    return createTabWithSqlStr("serveriplist",
                               "CREATE TABLE IF NOT EXISTS serveriplist(ipstr TEXT,portnum NUMBER,sorttime NUMBER,"
                               "PRIMARY KEY(ipstr, portnum))");
}

std::optional<std::vector<std::shared_ptr<IMDBServerListModel>>> IMDBServerListProxy::get_AllServerList() {
    auto query = excuteQuery("SELECT * FROM serveriplist ORDER BY sorttime DESC");
    // bFailed has no column and therefore starts as false in each row built here.
    auto rows = rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto row = std::make_shared<IMDBServerListModel>();
        row->ip = rs.stringForColumn("ipstr");
        row->port = rs.longLongIntForColumn("portnum");
        row->sortTime = rs.doubleForColumn("sorttime");
        return row;
    });
    // Callers receive either at least one entry or nullopt, not an empty vector.
    if (rows.empty()) return std::nullopt;
    return rows;
}

bool IMDBServerListProxy::insert_ServerList(const IMDBServerListModel* entry) {
    if (!entry) return false;
    fd::Value args = fd::Value::array();
    addObjectIfNil(args, entry->ip);
    args.push_back(entry->port);
    args.push_back(entry->sortTime);
    // Values are bound by position: ip, port, sort time. The same ip with port 80 and port 443
    // makes two rows, while a repeat of ip and port 80 replaces the first.
    return excuteUpdateSqlWithArrParameter(
        "INSERT OR REPLACE INTO serveriplist (ipstr, portnum, sorttime) VALUES (?, ?, ?)", args);
}

bool IMDataBaseServerListTableProxy::createTab() {
    return createTabWithSqlStr("serverlist",
                               "CREATE TABLE IF NOT EXISTS serverlist(id INTEGER PRIMARY KEY AUTOINCREMENT,ip TEXT,"
                               "port TEXT,time_serverlist NUMBER DEFAULT '0',reserve1 TEXT,reserve2 TEXT,reserve3 TEXT)");
}

std::vector<std::shared_ptr<IMDataBaseSeverListModelObject>> IMDataBaseServerListTableProxy::check_serverlist() {
    auto rs = excuteQuery("SELECT * FROM serverlist");
    if (rs) {
        while (rs->next()) {
        }
        rs->close();
        db()->close();
    }
    return {};
}
