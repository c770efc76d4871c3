/*
 * Keeps assistant notices in the jobassistant table, one row per (type, msgId), and turns rows
 * back into models. A response dictionary becomes a model through initWithWFRespDic,
 * insert_AssistantData writes it, and the getters read it back through assistantFrom, so a new
 * column has to be added in all of these places. The type decides which of the special queries see
 * a row. Notices of type 5 also carry a small state in reserve1, which the two update_jobNoPass
 * methods move forward.
 */
#include "storage/tables/job/JobDBAssistantProxy.h"

#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "storage/proxy/DictionaryText.h"

namespace {
constexpr const char* kCreateAssistantTable =
    "CREATE TABLE IF NOT EXISTS jobassistant(type NUMBER,msgType NUMBER,msgTitle TEXT,msgTimestamp "
    "NUMBER,msgImageUrl TEXT,msgTextContent TEXT,msgUrl TEXT,msgId NUMBER,msgTimeString TEXT,url TEXT,count "
    "NUMBER,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT,reserve4 TEXT,reserve5 TEXT,PRIMARY KEY(type, msgId))";

// Columns are looked up by name, so the select order doesn't matter. The timestamp and id use the
// 64-bit accessor because a millisecond time such as 1700000000000 doesn't fit in 32 bits.
std::shared_ptr<JobDBAssistantModel> assistantFrom(const SqliteResultSet& rs) {
    auto m = std::make_shared<JobDBAssistantModel>();
    m->type = rs.intForColumn("type");
    m->msgType = rs.intForColumn("msgType");
    m->count = rs.intForColumn("count");
    m->msgTimestamp = rs.longLongIntForColumn("msgTimestamp");
    m->msgId = rs.longLongIntForColumn("msgId");
    m->msgTitle = rs.stringForColumn("msgTitle");
    m->msgImageUrl = rs.stringForColumn("msgImageUrl");
    m->msgTextContent = rs.stringForColumn("msgTextContent");
    m->msgUrl = rs.stringForColumn("msgUrl");
    m->msgTimeString = rs.stringForColumn("msgTimeString");
    m->url = rs.stringForColumn("url");
    m->reserve1 = rs.stringForColumn("reserve1");
    return m;
}

// Accepts a number in whatever JSON form it arrives: 3.9 is truncated to 3, the text "12" gives
// 12, and true gives 1. A missing key, null, or text without leading digits gives 0, so callers
// can't tell absence from a real zero.
int64_t numberOf(const fd::Value& dic, const char* key) {
    auto it = dic.find(key);
    if (it == dic.end()) return 0;
    if (it->is_number_integer() || it->is_number_unsigned()) return it->get<int64_t>();
    if (it->is_number()) return static_cast<int64_t>(it->get<double>());
    if (it->is_string()) return std::atoll(it->get<std::string>().c_str());
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    return 0;
}
}  // namespace

// The type isn't taken from the dictionary and stays 0. The caller has to set it before storing,
// since it is half of the primary key and the typed queries below look for 2, 4, 5 or 6. A
// dictionary that isn't an object gives a model with its defaults.
JobDBAssistantModel JobDBAssistantModel::initWithWFRespDic(const fd::Value& dic) {
    JobDBAssistantModel m;
    if (!dic.is_object()) return m;
    m.msgType = static_cast<int32_t>(numberOf(dic, "msgType"));
    m.count = static_cast<int32_t>(numberOf(dic, "count"));
    m.msgTimestamp = numberOf(dic, "msgTimestamp");
    m.msgId = numberOf(dic, "msgId");
    m.msgTitle = dictionaryText(dic, "msgTitle");
    m.msgImageUrl = dictionaryText(dic, "msgImageUrl");
    m.msgTextContent = dictionaryText(dic, "msgTextContent");
    m.msgUrl = dictionaryText(dic, "msgUrl");
    m.msgTimeString = dictionaryText(dic, "msgTimeString");
    m.url = dictionaryText(dic, "url");
    m.reserve1 = dictionaryText(dic, "reserve1");
    return m;
}

bool JobDBAssistantProxy::createTab() { return createTabWithSqlStr("jobassistant", kCreateAssistantTable); }

// The order of args has to follow the column list: msgId, for instance, is the eighth value and
// count the eleventh. Storing an existing (type, msgId) replaces the whole row, so reserve1 then
// holds what the model carries, and a shown or tapped state survives only if the model has it.
bool JobDBAssistantProxy::insert_AssistantData(const JobDBAssistantModel* m) {
    if (!m) return false;
    fd::Value args = fd::Value::array({m->type, m->msgType});
    addObjectIfNil(args, m->msgTitle);
    args.push_back(m->msgTimestamp);
    addObjectIfNil(args, m->msgImageUrl);
    addObjectIfNil(args, m->msgTextContent);
    addObjectIfNil(args, m->msgUrl);
    args.push_back(m->msgId);
    addObjectIfNil(args, m->msgTimeString);
    addObjectIfNil(args, m->url);
    args.push_back(m->count);
    addObjectIfNil(args, m->reserve1);
    return excuteUpdateSqlWithArrParameter(
        "replace into jobassistant ( type, msgType, msgTitle, msgTimestamp, msgImageUrl, msgTextContent, msgUrl, "
        "msgId, msgTimeString, url, count, reserve1 ) values ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )",
        args);
}

AssistantRows JobDBAssistantProxy::get_AllData() {
    return rowsOf(excuteQuery("select * from jobassistant order by msgTimestamp desc"), assistantFrom);
}

std::shared_ptr<JobDBAssistantModel> JobDBAssistantProxy::first(const char* sql, const fd::Value& args) {
    auto rs = executeQuery(sql, args);
    return firstRowOf(std::move(rs), assistantFrom);
}

std::shared_ptr<JobDBAssistantModel> JobDBAssistantProxy::get_LastData() {
    return first("select * from jobassistant order by msgTimestamp desc limit 1", fd::Value::array());
}

std::shared_ptr<JobDBAssistantModel> JobDBAssistantProxy::get_SmallJobData(int64_t msgId) {
    return first("select * from jobassistant where type = 4 and msgId = ?", fd::Value::array({msgId}));
}

// The row is a copy held by the shared pointer, so it doesn't depend on the query any more. The
// stored time is divided by 1000 because the clock counts seconds: 1700000000000 becomes
// 1700000000.0. A stale row gives null whether or not its deletion succeeds.
std::shared_ptr<JobDBAssistantModel> JobDBAssistantProxy::get_FreeResumeData() {
    // The quoted '2' and '0' still match numeric values, because SQLite gives NUMBER columns
    // numeric affinity and converts the literals before comparing.
    auto row = first("select * from jobassistant where type = '2' and msgId = '0'", fd::Value::array());
    if (!row) return nullptr;
    fd::Calendar calendar;
    if (calendar.isSameDay(static_cast<double>(row->msgTimestamp) / 1000.0, fd::clock().now())) return row;
    deleteFreeResumeData();
    return nullptr;
}

bool JobDBAssistantProxy::deleteFreeResumeData() {
    return excuteUpdateSqlWithArrParameter("delete from jobassistant where type = '2' and msgId = '0'",
                                           fd::Value::array());
}

// Passing an id selects type 6, while the overload without arguments deletes the type 2 row with
// id 0; the two share a name but touch different notices.
bool JobDBAssistantProxy::deleteFreeResumeData(const fd::Value& msgId) {
    return excuteUpdateSqlWithArrParameter("delete from jobassistant where type = 6 and msgId = ?",
                                           fd::Value::array({msgId}));
}

// The IS NULL test is needed because in SQL NULL != '2' is not true, so new notices would
// otherwise be skipped.
bool JobDBAssistantProxy::update_jobNoPass_show() {
    return excuteUpdateSqlWithArrParameter(
        "update jobassistant set reserve1='1' where type = '5' and (reserve1 IS NULL OR reserve1 != '2')",
        fd::Value::array());
}

bool JobDBAssistantProxy::update_jobNoPass_click(int64_t msgId) {
    return excuteUpdateSqlWithArrParameter("update jobassistant set reserve1='2' where type = '5' and msgId = ?",
                                           fd::Value::array({msgId}));
}
