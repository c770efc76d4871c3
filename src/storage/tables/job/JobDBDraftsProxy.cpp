/*
 * Stores publishing drafts in jobdrafts and publishing categories in jobpublishtemplate. A draft
 * dictionary is flattened to JSON text by encodeContent, while its type, jobtype and save time
 * also go into columns; getDataWithType decodes the text and lays the columns over it. Drafts are
 * identified by (type, updatetime), and every save sets a new updatetime, so the key of a draft
 * changes as it is edited. Both updating methods fall back to insert_DraftsData when no row
 * matched.
 */
#include "storage/tables/job/JobDBDraftsProxy.h"

#include "foundation/Clock.h"

#include <cmath>

namespace {
constexpr const char* kPairSeparator = "{;}";
constexpr const char* kKeySeparator = "{:}";

// Gives the text form under which a draft value is stored: null becomes "", true becomes "1", and
// a whole float such as 3.0 becomes "3". The 1e15 bound keeps the cast within the range where a
// double holds whole numbers exactly. Other values, such as integers and arrays, are written as
// JSON.
std::string textOf(const fd::Value& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_null()) return "";
    if (v.is_boolean()) return v.get<bool>() ? "1" : "0";
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
    }
    return fd::toJson(v);
}

// A missing key becomes null, so the statement still receives one value per placeholder.
fd::Value columnValue(const fd::Value& dictionary, const char* key) {
    auto it = dictionary.find(key);
    if (it == dictionary.end()) return nullptr;
    return *it;
}

// Returns at least one part, even for empty text, which lets decodeContent read parts[0] without a
// check. A trailing separator adds an empty last part.
std::vector<std::string> splitAt(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t pos = text.find(sep, start);
        parts.push_back(text.substr(start, pos == std::string::npos ? std::string::npos : pos - start));
        if (pos == std::string::npos) return parts;
        start = pos + sep.size();
    }
}

int64_t nowSeconds() { return static_cast<int64_t>(fd::clock().now()); }
}  // namespace

// Values lose their JSON type here: a type of 1 comes back from decodeContent as "1". That is why
// getDataWithType sets the numeric entries again from the columns.
std::string JobDBDraftsProxy::encodeContent(const fd::Value& dictionary) {
    fd::Value texts = fd::Value::object();
    for (auto it = dictionary.begin(); it != dictionary.end(); ++it) texts[it.key()] = textOf(it.value());
    return fd::toJson(texts);
}

// JSON is tried first; text that doesn't parse as an object is read in the older form, so
// "title{:}Cook{;}phone{:}12" gives title "Cook" and phone "12".
fd::Value JobDBDraftsProxy::decodeContent(const std::string& content) {
    fd::Value out = fd::Value::object();
    if (auto parsed = fd::parseJson(content); parsed && parsed->is_object()) {
        for (auto it = parsed->begin(); it != parsed->end(); ++it) out[it.key()] = textOf(it.value());
        return out;
    }
    for (const auto& piece : splitAt(content, kPairSeparator)) {
        auto parts = splitAt(piece, kKeySeparator);
        // A later pair overrides an earlier one with the same key, and a piece without a key
        // separator removes that key. Empty content ends here as one empty piece and gives an
        // empty object.
        if (parts.size() >= 2) {
            out[parts[0]] = parts[1];
        } else {
            out.erase(parts[0]);
        }
    }
    return out;
}

bool JobDBDraftsProxy::createTab() {
    return createTabWithSqlStr("jobdrafts",
                               "CREATE TABLE IF NOT EXISTS jobdrafts(type NUMBER,jobtype TEXT,content TEXT,updatetime "
                               "NUMBER,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT,reserve4 TEXT,reserve5 TEXT,PRIMARY "
                               "KEY(type, updatetime))");
}

std::vector<fd::Value> JobDBDraftsProxy::getDataWithType(int64_t type) {
    auto query =
        executeQuery("select * from jobdrafts where type = ? order by updatetime desc", fd::Value::array({type}));
    return rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        fd::Value row = decodeContent(rs.stringForColumn("content").value_or(""));
        // The columns are written after decoding because the content holds its own text copies of
        // these entries, and its updatetime is the one the dictionary had before the save.
        row["type"] = rs.intForColumn("type");
        auto jobtype = rs.stringForColumn("jobtype");
        row["jobtype"] = jobtype ? fd::Value(*jobtype) : fd::Value();
        row["updatetime"] = rs.longLongIntForColumn("updatetime");
        return row;
    });
}

// The time has a resolution of one second and is part of the key, so a second insert of the same
// type within that second replaces the first. An empty dictionary stores NULL content.
bool JobDBDraftsProxy::insert_DraftsData(const fd::Value& d) {
    if (!d.is_object()) return false;
    fd::Value content = d.empty() ? fd::Value() : fd::Value(encodeContent(d));
    return excuteUpdateSqlWithArrParameter(
        "replace into jobdrafts ( type, jobtype, content, updatetime ) values ( ?, ?, ?, ? )",
        fd::Value::array({columnValue(d, "type"), columnValue(d, "jobtype"), content, nowSeconds()}));
}

// The row is found by the old updatetime but saved under the current one. After a row of time 100
// is saved at 160, a dictionary still holding 100 matches nothing and is inserted as another
// draft, so callers need to reread before updating again. Without an updatetime the comparison
// with NULL matches no row, which also leads to an insert.
bool JobDBDraftsProxy::update_DraftsData(const fd::Value& d) {
    if (!d.is_object()) return false;
    fd::Value content = d.empty() ? fd::Value() : fd::Value(encodeContent(d));
    int changed = excuteUpdateSqlCountingChanges(
        "update jobdrafts set type = ?, jobtype = ?, content = ?, updatetime = ? where type = ? and updatetime = ?",
        fd::Value::array({columnValue(d, "type"), columnValue(d, "jobtype"), content, nowSeconds(),
                          columnValue(d, "type"), columnValue(d, "updatetime")}));
    // A negative count means the statement failed, which is kept apart from 0, where no row
    // matched and a new one is stored.
    if (changed < 0) return false;
    if (changed == 0) return insert_DraftsData(d);
    return true;
}

// Moving the newest row to the current time may meet another row with the same type and time. With
// "or replace" that other row is removed, where a plain update would fail on the primary key.
bool JobDBDraftsProxy::replaceFirst_DraftsData(const fd::Value& d) {
    if (!d.is_object()) return false;
    fd::Value content = d.empty() ? fd::Value() : fd::Value(encodeContent(d));
    int changed = excuteUpdateSqlCountingChanges(
        "update or replace jobdrafts set jobtype = ?, content = ?, updatetime = ? where rowid = (select rowid from jobdrafts "
        "where type = ? order by updatetime desc limit 1)",
        fd::Value::array({columnValue(d, "jobtype"), content, nowSeconds(), columnValue(d, "type")}));
    if (changed < 0) return false;
    if (changed == 0) return insert_DraftsData(d);
    return true;
}

bool JobDBDraftsProxy::deleteDataWithType(int64_t type) {
    return excuteUpdateSqlWithArrParameter("delete from jobdrafts where type=?", fd::Value::array({type}));
}

// A failed query gives 0, the same as a type without drafts.
int64_t JobDBDraftsProxy::getDataCountWithType(int64_t type) {
    auto rs = executeQuery("select count(*) co from jobdrafts where type = ?", fd::Value::array({type}));
    if (!rs) return 0;
    int64_t count = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    db()->close();
    return count;
}

bool JobDBPublishProxy::createTab() {
    return createTabWithSqlStr("jobpublishtemplate",
                               "CREATE TABLE IF NOT EXISTS jobpublishtemplate(typename TEXT,typeid TEXT,typecode "
                               "TEXT,uptypename TEXT,type TEXT,updatetime NUMBER,reserve1 TEXT,reserve2 TEXT,reserve3 "
                               "TEXT,reserve4 TEXT,reserve5 TEXT,PRIMARY KEY(typename, typeid, type))");
}

// The loop lists the fields in the order of the statement's columns, so the two must change
// together. The time is in milliseconds here, unlike in jobdrafts: 1700000000.5 is stored as
// 1700000000500. Storing the same name, id and type again replaces the row and refreshes its time.
bool JobDBPublishProxy::insert_TemplateData(const JobNormalPublishModel* m) {
    if (!m) return false;
    fd::Value args = fd::Value::array();
    for (const auto* field : {&m->typeName, &m->typeId, &m->typeCode, &m->upTypeName, &m->type})
        addObjectIfNil(args, *field);
    args.push_back(static_cast<int64_t>(fd::clock().now() * 1000.0));
    return excuteUpdateSqlWithArrParameter(
        "replace into jobpublishtemplate ( typename, typeid, typecode, uptypename, type, updatetime ) values ( ?, ?, "
        "?, ?, ?, ? )",
        args);
}

// Without desc there is no ORDER BY, so callers can't rely on the order of rows. The models come
// back without their type, which the caller already knows and has to set before storing one again.
std::vector<std::shared_ptr<JobNormalPublishModel>> JobDBPublishProxy::get_DataWithIsDescOrderBy(
    const std::string& type, bool desc) {
    auto query = executeQuery(desc ? "select * from jobpublishtemplate where type = ? order by updatetime desc"
                                   : "select * from jobpublishtemplate where type = ?",
                              fd::Value::array({type}));
    return rowsOf(std::move(query), [](const SqliteResultSet& rs) {
        auto m = std::make_shared<JobNormalPublishModel>();
        m->typeName = rs.stringForColumn("typename");
        m->typeId = rs.stringForColumn("typeid");
        m->typeCode = rs.stringForColumn("typecode");
        m->upTypeName = rs.stringForColumn("uptypename");
        return m;
    });
}

bool JobDBPublishProxy::delete_Data(const std::string& type) {
    return excuteUpdateSqlWithArrParameter("delete from jobpublishtemplate where type = ?", fd::Value::array({type}));
}

bool JobDBPublishProxy::delete_AllData() {
    return excuteUpdateSqlWithArrParameter("delete from jobpublishtemplate where type='hot' or type='item'",
                                           fd::Value::array());
}
