/*
 * Records pictures with their send result in DeskImageTable, keyed by time. A row is saved first,
 * and its result is later changed, or the row deleted, by file name. Listing a user's pictures
 * also runs the trim step, so that read can change the table.
 */
#include "storage/tables/misc/IMDeskSaveImageProxy.h"

#include <algorithm>
#include <cctype>

namespace {
// Rejects a missing or empty name and texts that stand for no value: "(null)" exactly as written,
// and "null" in any mix of cases, so "Null" becomes "NULL" and is refused.
bool usableName(const OptString& name) {
    if (!name || name->empty() || *name == "(null)") return false;
    std::string upper = *name;
    // toupper is undefined for negative values, so each char passes through unsigned char; names
    // with non-ASCII bytes need this.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL";
}
}  // namespace

bool IMDeskSaveImageProxy::createTab() {
    return createTabWithSqlStr(kTableName,
                               "CREATE TABLE IF NOT EXISTS DeskImageTable(time NUMBER PRIMARY KEY,uid TEXT,sendres "
                               "TEXT,fileName TEXT)");
}

bool IMDeskSaveImageProxy::saveImageData(const IMDeskSaveImageModel* row) {
    // The model's text fields are optional and are dereferenced below, so all three must be
    // present.
    if (!row || !row->uid || !row->sendResult || !row->fileName) return false;
    // time is the primary key and this is a plain insert, so a second row with the same time is
    // refused.
    return excuteUpdateSqlWithDicParameter(
        "insert into DeskImageTable (time, uid,sendres,fileName) values (:time,:uid,:sendres,:fileName)",
        fd::Value{{"time", row->time}, {"uid", *row->uid}, {"sendres", *row->sendResult}, {"fileName", *row->fileName}});
}

bool IMDeskSaveImageProxy::reSetImageSendResWithFileName(const OptString& fileName, const std::string& sendResult) {
    if (!usableName(fileName)) return false;
    // fileName has no unique constraint, so all rows with that name get the new result.
    return excuteUpdateSqlWithArrParameter("update DeskImageTable set sendres = ? WHERE fileName = ?",
                                           fd::Value::array({sendResult, *fileName}));
}

bool IMDeskSaveImageProxy::deleteImageData(const OptString& fileName) {
    if (!usableName(fileName)) return false;
    return excuteUpdateSqlWithArrParameter("delete from DeskImageTable where fileName = ?",
                                           fd::Value::array({*fileName}));
}

std::vector<std::shared_ptr<IMDeskSaveImageModel>> IMDeskSaveImageProxy::selectAllDeskImageWithUid(
    const std::string& uid) {
    auto query = executeQuery("SELECT * FROM DeskImageTable where uid = ? order by time desc limit 20",
                              fd::Value::array({uid}));
    auto rows = rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto row = std::make_shared<IMDeskSaveImageModel>();
        row->fileName = rs.stringForColumn("fileName");
        row->sendResult = rs.stringForColumn("sendres");
        return row;
    });
    // The rows are already copied at this point, so the trim cannot change the list being
    // returned.
    deleteImageWithUid(uid);
    return rows;
}

void IMDeskSaveImageProxy::deleteImageWithUid(const std::string& uid) {
    auto rs = executeQuery("SELECT * FROM DeskImageTable where uid = ?", fd::Value::array({uid}));
    if (!rs) return;
    int count = 0;
    while (rs->next()) ++count;
    // The cursor and the database are closed before another statement is run.
    rs->close();
    db()->close();
    if (count > 21) {
        excuteUpdateSqlWithArrParameter("delete from DeskImageTable where time = (select MIN(time) from DeskImageTable)",
                                        fd::Value::array());
    }
}
