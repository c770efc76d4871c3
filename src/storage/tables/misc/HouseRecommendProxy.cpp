/*
 * Stores house recommendation messages with their raw XML in recommendtable and parses that XML
 * into a field map for display. An incoming message passes through receiveRecommendMsg, which
 * saves it as not pushed and unread and returns the parsed form. The push and read flags are later
 * changed by message id, and newInfo combines the first stored row with the number of unread ones.
 */
#include "storage/tables/misc/HouseRecommendProxy.h"

#include "foundation/XmlDocument.h"

namespace {
constexpr const char* kCreateRecommendTable =
    "CREATE TABLE IF NOT EXISTS recommendtable(msgid TEXT PRIMARY KEY,recommenddata TEXT,ispush INTEGER,isread "
    "INTEGER,ext1 TEXT,ext2 TEXT,ext3 TEXT)";
}

// Takes the direct children of the root; when a name repeats, the first one wins. The result is
// never null: text that can't be parsed gives a model without fields.
std::shared_ptr<HouseRecommendShowModel> HouseRecommendShowModel::fromeXMLToObject(const std::string& xml) {
    auto model = std::make_shared<HouseRecommendShowModel>();
    auto doc = fd::XmlDocument::parse(xml);
    if (!doc) return model;
    for (const auto* child : doc->root().children())
        if (!model->fields.contains(child->name())) model->fields[child->name()] = child->text();
    return model;
}

std::optional<std::string> HouseRecommendShowModel::field(const std::string& name) const {
    auto it = fields.find(name);
    if (it == fields.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Missing fields become empty text but the separators remain, so the layout is fixed. Values A, B,
// C, 2000 and D give "A-B-C 2000 D".
std::string HouseRecommendShowModel::msgTitle() const {
    auto f = [&](const char* name) { return field(name).value_or(""); };
    return f("regionName") + "-" + f("localName") + "-" + f("xiaoqu") + " " + f("price") + " " + f("houseType");
}

bool HouseRecommendProxy::createRecommendTable() { return createTabWithSqlStr(kTableName, kCreateRecommendTable); }

// The parsed model is returned whatever insertRecommend reports, so a repeated message can still
// be shown. A message without data isn't stored and gives a model without fields.
std::shared_ptr<HouseRecommendShowModel> HouseRecommendProxy::receiveRecommendMsg(const IMDataSystemMsgModelObject& msg) {
    HouseRecommendModel row;
    row.msgID = std::to_string(msg.msgId);
    row.isPush = 0;
    row.isRead = 0;
    row.recommendData = msg.msgData;
    insertRecommend(row);
    return HouseRecommendShowModel::fromeXMLToObject(msg.msgData.value_or(""));
}

// The checks ask whether the optionals hold a value, not whether it is nonzero, so flags of 0
// pass. It is a plain INSERT: a msgid already stored violates the primary key, and the existing
// row keeps its flags.
bool HouseRecommendProxy::insertRecommend(const HouseRecommendModel& row) {
    if (!row.msgID || !row.recommendData || !row.isPush || !row.isRead) return false;
    return excuteUpdateSqlWithArrParameter(
        "INSERT INTO recommendtable (msgid, recommenddata, ispush, isread) VALUES (?, ?, ?, ?)",
        fd::Value::array({*row.msgID, *row.recommendData, *row.isPush, *row.isRead}));
}

bool HouseRecommendProxy::updateRecommendIsPush(const std::string& msgId, bool flag) {
    return excuteUpdateSqlWithArrParameter("UPDATE recommendtable SET ispush = ? WHERE msgid = ?",
                                           fd::Value::array({flag ? 1 : 0, msgId}));
}

bool HouseRecommendProxy::updateRecommendIsRead(const std::string& msgId, bool flag) {
    return excuteUpdateSqlWithArrParameter("UPDATE recommendtable SET isread = ? WHERE msgid = ?",
                                           fd::Value::array({flag ? 1 : 0, msgId}));
}

bool HouseRecommendProxy::deleteRecommend(const std::string& msgId) {
    return excuteUpdateSqlWithArrParameter("DELETE FROM recommendtable WHERE msgid = ?", fd::Value::array({msgId}));
}

// The msgid column is TEXT, so the descending order compares characters; this agrees with numeric
// order for ids of equal length.
std::vector<std::shared_ptr<HouseRecommendModel>> HouseRecommendProxy::getRecommends() {
    return rowsOf(excuteQuery("SELECT * FROM recommendtable ORDER BY msgid DESC"), [](const SqliteResultSet& rs) {
        auto row = std::make_shared<HouseRecommendModel>();
        row->msgID = rs.stringForColumn("msgid");
        row->recommendData = rs.stringForColumn("recommenddata");
        row->isPush = rs.longLongIntForColumn("ispush");
        row->isRead = rs.longLongIntForColumn("isread");
        row->ext1 = rs.stringForColumn("ext1");
        row->ext2 = rs.stringForColumn("ext2");
        row->ext3 = rs.stringForColumn("ext3");
        return row;
    });
}

// Loads all rows and relies on the order of getRecommends for the front one. With three rows of
// which one is read, the count is returned as the text "2". An empty table gives nullopt rather
// than a count of "0".
std::optional<HouseRecommendProxy::NewInfo> HouseRecommendProxy::newInfo() {
    auto rows = getRecommends();
    if (rows.empty()) return std::nullopt;
    int unread = 0;
    for (const auto& row : rows) {
        // A row without a read flag counts as unread.
        if (row->isRead.value_or(0) == 0) ++unread;
    }
    return NewInfo{rows.front(), std::to_string(unread)};
}

bool HouseRecommendProxy::clearTable() {
    return excuteUpdateSqlWithArrParameter("DELETE FROM recommendtable", fd::Value::array());
}
