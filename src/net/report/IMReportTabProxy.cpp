/*
 * Keeps report lines in an SQLite table keyed by logtime. A writer first asks nextFreeLogTime for
 * a key and then inserts; checkLogs reads the lines back, and the delete methods remove rows by
 * key.
 */
#include "net/report/IMReportTabProxy.h"

// Safe to repeat, as an existing table keeps its rows. The primary key makes a second insert with
// the same logtime fail.
bool IMReportTabProxy::createLogsTable() {
    return createTabWithSqlStr(kTableName,
                               "CREATE TABLE IF NOT EXISTS imreportlog(logtime NUMBER PRIMARY KEY, logtext TEXT,ext1 TEXT)");
}

bool IMReportTabProxy::addLogWithTime(const std::optional<std::string>& line, const fd::Value& time) {
    if (!line || time.is_null()) return false;
    return excuteUpdateSqlWithArrParameter("INSERT into imreportlog  (logtime,'logtext') values  (?,?)",
                                           fd::Value::array({time, *line}));
}

bool IMReportTabProxy::deleteLogsWithTime(const std::optional<int64_t>& time) {
    if (time) excuteUpdateSqlWithArrParameter("delete from imreportlog where logtime <= ?", fd::Value::array({*time}));
    else excuteUpdateSqlWithArrParameter("delete from imreportlog", fd::Value::array());
    return true;
}

bool IMReportTabProxy::deleteLogsWithTimes(const std::vector<fd::Value>& times) {
    bool ok = true;
    // The call stands before "&& ok", so one failed delete does not skip the rest. An empty list
    // returns true.
    for (const auto& time : times)
        ok = excuteUpdateSqlWithArrParameter("delete from imreportlog where logtime = ?", fd::Value::array({time})) && ok;
    return ok;
}

std::vector<std::string> IMReportTabProxy::checkLogs() {
    std::vector<std::string> lines;
    if (auto rows = excuteQuery("SELECT logtext FROM imreportlog")) {
        while (rows->next())
            if (auto text = rows->stringForColumn("logtext")) lines.push_back(*text);
        rows->close();
    }
    if (db()) db()->close();
    return lines;
}

// With 12500 and 12501 taken, 12500 returns 12502. A failed query counts as free, which ends the
// loop. Nothing is reserved, so the insert must follow before another caller asks.
int64_t IMReportTabProxy::nextFreeLogTime(int64_t time) {
    for (;;) {
        auto rows = executeQuery("SELECT count(*) AS n FROM imreportlog WHERE logtime = ?", fd::Value::array({time}));
        bool taken = rows && rows->next() && rows->longLongIntForColumn("n") > 0;
        if (rows) rows->close();
        if (!taken) return time;
        ++time;
    }
}
