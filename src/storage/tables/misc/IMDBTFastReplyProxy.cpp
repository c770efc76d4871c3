/*
 * Keeps quick reply texts in one of two tables with the same columns. Each operation asks
 * currentTableName for the table and puts the name into its SQL through sql(), while the values
 * are bound as parameters. createTab makes just the table of the industry selected at that moment,
 * so it must have run for an industry before the other calls can use its table.
 */
#include "storage/tables/misc/IMDBTFastReplyProxy.h"

#include "storage/memory/IMMemMgr.h"

namespace {
// Table names come only from these constants.
constexpr const char* kJobReply = "jobreply";
constexpr const char* kFastReply = "fastreply";

// A table name cannot be bound with ?, so it is put into the text. The pattern must contain %@,
// since replace throws when find has no hit; only the first one is filled.
std::string sql(const char* pattern, const std::string& table) {
    std::string out(pattern);
    out.replace(out.find("%@"), 2, table);
    return out;
}
}  // namespace

std::string IMDBTFastReplyProxy::currentTableName() {
    return IMMemMgr::sharedInstance().userSelectedIndustryId == 4 ? kJobReply : kFastReply;
}

bool IMDBTFastReplyProxy::createTab() {
    // Read once so that the name passed on and the name in the SQL agree.
    const std::string table = currentTableName();
    return createTabWithSqlStr(table, sql("CREATE TABLE IF NOT EXISTS %@(idKey INTEGER PRIMARY KEY AUTOINCREMENT,"
                                          "contentText TEXT,ext1 TEXT,ext2 TEXT,ext3 TEXT)",
                                          table));
}

bool IMDBTFastReplyProxy::insertRemindNotifyList(const IMDataFastReplyObject& row) {
    if (!row.contentText) return false;
    return excuteUpdateSqlWithArrParameter(sql("INSERT INTO %@ (contentText) VALUES (?)", currentTableName()),
                                           fd::Value::array({*row.contentText}));
}

bool IMDBTFastReplyProxy::deleteRemindNotifyFromList(const IMDataFastReplyObject& row) {
    return excuteUpdateSqlWithArrParameter(sql("DELETE FROM %@ WHERE idKey = ?", currentTableName()),
                                           fd::Value::array({row.idKey}));
}

std::vector<std::shared_ptr<IMDataFastReplyObject>> IMDBTFastReplyProxy::fastReplyMsgFromList() {
    auto query = excuteQuery(sql("SELECT * FROM %@ ORDER BY idKey", currentTableName()));
    return rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto row = std::make_shared<IMDataFastReplyObject>();
        row->idKey = rs.intForColumn("idKey");
        row->contentText = rs.stringForColumn("contentText");
        row->ext1 = rs.stringForColumn("ext1");
        row->ext2 = rs.stringForColumn("ext2");
        row->ext3 = rs.stringForColumn("ext3");
        return row;
    });
}

bool IMDBTFastReplyProxy::clearDataBase() {
    return excuteUpdateSqlWithArrParameter(sql("DELETE FROM %@", currentTableName()), fd::Value::array());
}

bool IMDBTFastReplyProxy::replaceAllWithTexts(const std::vector<std::string>& texts) {
    // One name for the whole run, so the delete and the inserts hit the same table even if the
    // selected industry changes meanwhile.
    const std::string table = currentTableName();
    if (!db()->open()) return false;
    // IMMEDIATE takes the write lock at the start instead of at the first write.
    bool ok = db()->executeUpdate("BEGIN IMMEDIATE") && db()->executeUpdate(sql("DELETE FROM %@", table));
    // Stops at the first failure: if the second of three texts fails, the third is not tried and
    // COMMIT is skipped. An empty list just clears the table.
    for (size_t i = 0; ok && i < texts.size(); ++i)
        ok = db()->executeUpdate(sql("INSERT INTO %@ (contentText) VALUES (?)", table), fd::Value::array({texts[i]}));
    ok = ok && db()->executeUpdate("COMMIT");
    // When BEGIN itself failed there is no transaction to roll back.
    if (!ok && db()->inTransaction()) db()->executeUpdate("ROLLBACK");
    db()->close();
    return ok;
}
