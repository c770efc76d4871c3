/*
 * Stores the service team's messages and answers what is newest and what is unread. A server
 * dictionary becomes a row through initWithWFRespDic, and insertTesselTeamMsg lets it in only
 * after isValidMsg has compared it with the stored ones, then posts the notification. In this
 * table state 1 means unread, and reading the full list resets every row to 0.
 */
#include "storage/tables/notices/IMDataBaseTesselTeamTabProxy.h"

#include "foundation/DateFormatter.h"
#include "foundation/Log.h"
#include "foundation/NotificationCenter.h"
#include "storage/proxy/DictionaryText.h"

namespace {
// datetime is the primary key across all types, so two messages with the same datetime cannot both
// be stored, even when their types differ.
constexpr const char* kCreateTeamMessageTable =
    "CREATE TABLE IF NOT EXISTS tesselteammsgs(datetime NUMBER PRIMARY KEY,type TEXT,message TEXT,state "
    "NUMBER,title TEXT,checkdate NUMBER,ext1 TEXT,ext2 TEXT,ext3 TEXT)";

// Accepts a number, numeric text or a boolean, and gives 0 for a missing key or another kind of
// value. Fractions are cut, so 12.9 and "12.9" both give 12, and text without leading digits gives
// 0. The result passes through 32 bits although the return type is wider, so inputs have to stay
// within that range.
int64_t intOf(const fd::Value& dic, const char* key) {
    auto it = dic.find(key);
    if (it == dic.end()) return 0;
    if (it->is_number()) return static_cast<int32_t>(it->get<double>());
    if (it->is_string()) return static_cast<int32_t>(std::atoll(it->get<std::string>().c_str()));
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return 0;
}
}  // namespace

IMDataBaseTesselTeamModelObject IMDataBaseTesselTeamModelObject::initWithWFRespDic(const fd::Value& dic) {
    IMDataBaseTesselTeamModelObject row;
    // Anything but a dictionary yields a default row, whose datetime of 0 makes isValidMsg refuse
    // it.
    if (!dic.is_object()) return row;
    row.message = dictionaryText(dic, "message");
    row.checkdate = intOf(dic, "checkdate");
    row.state = static_cast<int32_t>(intOf(dic, "state"));
    row.title = dictionaryText(dic, "resultmsg");
    row.type = dictionaryText(dic, "type");
    row.datetime = intOf(dic, "datetime");
    return row;
}

bool IMDataBaseTesselTeamTabProxy::createTeamTable() { return createTabWithSqlStr(kTableName, kCreateTeamMessageTable); }

std::shared_ptr<IMDataBaseTesselTeamModelObject> IMDataBaseTesselTeamTabProxy::convertToModel(const SqliteResultSet& rs) {
    auto row = std::make_shared<IMDataBaseTesselTeamModelObject>();
    row->datetime = rs.longLongIntForColumn("datetime");
    row->checkdate = rs.longLongIntForColumn("checkdate");
    // Collapses the stored number to 0 or 1.
    row->state = rs.boolForColumn("state") ? 1 : 0;
    row->type = rs.stringForColumn("type");
    row->message = rs.stringForColumn("message");
    row->title = rs.stringForColumn("title");
    row->ext1 = rs.stringForColumn("ext1");
    row->ext2 = rs.stringForColumn("ext2");
    row->ext3 = rs.stringForColumn("ext3");
    return row;
}

// The comparison is strict and per type: with 100 and 200 stored for a type, 200 is refused and
// 201 passes. A type without rows has no maximum, which reads as 0, so any positive datetime
// passes. A query that fails also lets the message through, leaving the decision to the insert.
bool IMDataBaseTesselTeamTabProxy::isValidMsg(const IMDataBaseTesselTeamModelObject* row) {
    if (!row || row->datetime == 0) return false;
    auto rs = executeQuery("SELECT max(datetime) mx FROM tesselteammsgs WHERE type = ?",
                           fd::Value::array({row->type ? fd::Value(*row->type) : fd::Value(nullptr)}));
    if (!rs) return true;
    int64_t newest = rs->next() ? rs->longLongIntForColumn("mx") : 0;
    rs->close();
    db()->close();
    return newest < row->datetime;
}

bool IMDataBaseTesselTeamTabProxy::insertTesselTeamMsg(const IMDataBaseTesselTeamModelObject* row) {
    if (!isValidMsg(row)) return false;
    bool ok = false;
    // A row lacking its type, message or title is not written, and ok stays false so nothing is
    // announced. Empty strings do pass.
    if (row->type && row->message && row->title) {
        ok = excuteUpdateSqlWithArrParameter(
            "INSERT INTO tesselteammsgs (datetime, type, message, state, title, checkdate) VALUES (?, ?, ?, ?, ?, ?)",
            fd::Value::array({row->datetime, *row->type, *row->message, row->state, *row->title, row->checkdate}));
    }
    fd::DateFormatter formatter("yyyy-MM-dd HH:mm:ss");
    FD_LOG("%s,%s", formatter.format(static_cast<double>(row->datetime)).c_str(),
           formatter.format(static_cast<double>(row->checkdate)).c_str());
    // A message the table refused was not received as far as anyone listening is concerned.
    if (ok) fd::NotificationCenter::defaultCenter().post(kNotification, row);
    return ok;
}

TeamMsgRows IMDataBaseTesselTeamTabProxy::checkTesselTeamMsgs() {
    TeamMsgRows rows;
    auto rs = excuteQuery("SELECT * FROM tesselteammsgs ORDER BY datetime DESC");
    if (!rs) return rows;
    while (rs->next()) rows.push_back(convertToModel(*rs));
    rs->close();
    // Runs after the rows were copied and the result set closed, so the returned rows still show
    // which messages were unread. A failed query returns earlier and marks nothing.
    updateTesselMsgsState();
    return rows;
}

// Leaves the read state alone, unlike checkTesselTeamMsgs.
std::shared_ptr<IMDataBaseTesselTeamModelObject> IMDataBaseTesselTeamTabProxy::checkTesselLastMsg() {
    auto rs = excuteQuery("SELECT * FROM tesselteammsgs ORDER BY datetime DESC LIMIT 1");
    return firstRowOf(std::move(rs), convertToModel);
}

int64_t IMDataBaseTesselTeamTabProxy::checkTesselNotReadCount() {
    auto rs = excuteQuery("SELECT count(*) co FROM tesselteammsgs WHERE state = 1");
    if (!rs) return 0;
    int64_t count = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    db()->close();
    return count;
}

bool IMDataBaseTesselTeamTabProxy::updateTesselMsgsState() {
    return excuteUpdateSqlWithArrParameter("UPDATE tesselteammsgs SET state = 0", fd::Value::array());
}
