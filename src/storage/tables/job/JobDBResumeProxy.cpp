/*
 * Stores resume records in two tables of nearly the same shape, jobresume and jobphone, which
 * differ in the name of the first id column. Both share kColumnsTail for creation and appendCommon
 * for writing, and a row is identified by (type, ruserid). The resume table replaces existing rows
 * and trims itself while being read. The phone table refuses a record it already has and keeps a
 * read flag that is summarised by phone_resume and set by update_phone_resume.
 */
#include "storage/tables/job/JobDBResumeProxy.h"

namespace {
// Follows the opening and first column of each CREATE TABLE statement, so it closes the
// parenthesis itself. A change here affects both tables.
const char* kColumnsTail =
    "resumeid NUMBER,name TEXT,sex NUMBER,age NUMBER,experience TEXT,currentposition TEXT,applyposition TEXT,senddate "
    "TEXT,updatedate TEXT,updatetime TEXT,educational TEXT,url TEXT,evaluation TEXT,isdel BOOLEAN,isfree "
    "BOOLEAN,isread BOOLEAN,type NUMBER,business TEXT,phone TEXT,sortid NUMBER,ruserid NUMBER,reserve1 TEXT,reserve2 "
    "TEXT,reserve3 TEXT,reserve4 TEXT,reserve5 TEXT,PRIMARY KEY(type, ruserid))";

// An absent optional is bound as NULL rather than 0 or "", so modelFrom can restore it as absent.
fd::Value num(const std::optional<int64_t>& v) { return v ? fd::Value(*v) : fd::Value(); }
fd::Value text(const std::optional<std::string>& v) { return v ? fd::Value(*v) : fd::Value(); }

// The fields after the first id column, in the statements' order.
void appendCommon(fd::Value& a, const JobResumeModel& m, bool withRead) {
    // This order has to match both insert statements. With the leading id, jobresume takes 22
    // values and jobphone 21, since the latter leaves out isread.
    a.push_back(num(m.resumeid));
    a.push_back(text(m.name));
    a.push_back(num(m.sex));
    a.push_back(num(m.age));
    for (const auto* t : {&m.experience, &m.currentposition, &m.applyposition, &m.senddate, &m.updatedate, &m.update,
                          &m.educational, &m.url, &m.evaluation})
        a.push_back(text(*t));
    a.push_back(num(m.isdel));
    a.push_back(num(m.isfree));
    if (withRead) a.push_back(num(m.isread));
    a.push_back(num(m.type));
    a.push_back(text(m.business));
    a.push_back(text(m.phone));
    a.push_back(num(m.sortid));
    a.push_back(num(m.ruserid));
}

// The column name also picks the member that receives the id: "id" fills id, and other names fill
// infoid. The updatetime column goes to the member named update.
std::shared_ptr<JobResumeModel> modelFrom(const SqliteResultSet& rs, const char* idColumn) {
    auto m = std::make_shared<JobResumeModel>();
    // Checks for NULL first, because a plain integer read would turn an absent value into 0.
    auto n64 = [&](const char* c) -> std::optional<int64_t> {
        if (rs.columnIsNull(c)) return std::nullopt;
        return rs.longLongIntForColumn(c);
    };
    (std::string(idColumn) == "id" ? m->id : m->infoid) = n64(idColumn);
    // Fields with a setter go through it and are left untouched when the column is NULL; the
    // others are assigned directly.
    if (auto rid = n64("resumeid")) m->setResumeid(*rid);
    m->sortid = n64("sortid");
    if (auto ruserid = n64("ruserid")) m->setRuserid(*ruserid);
    if (auto sex = n64("sex")) m->setSex(*sex);
    m->age = n64("age");
    m->type = n64("type");
    m->isdel = n64("isdel");
    m->isfree = n64("isfree");
    m->isread = n64("isread");
    m->name = rs.stringForColumn("name");
    m->experience = rs.stringForColumn("experience");
    m->currentposition = rs.stringForColumn("currentposition");
    if (auto position = rs.stringForColumn("applyposition")) m->setApplyposition(*position);
    m->senddate = rs.stringForColumn("senddate");
    m->updatedate = rs.stringForColumn("updatedate");
    m->update = rs.stringForColumn("updatetime");
    m->educational = rs.stringForColumn("educational");
    if (auto url = rs.stringForColumn("url")) m->setUrl(*url);
    m->evaluation = rs.stringForColumn("evaluation");
    m->business = rs.stringForColumn("business");
    m->phone = rs.stringForColumn("phone");
    return m;
}
}  // namespace

bool JobDBResumeProxy::createTab() {
    return createTabWithSqlStr("jobresume", std::string("CREATE TABLE IF NOT EXISTS jobresume(id NUMBER,") + kColumnsTail);
}

bool JobDBResumeProxy::insert_JobResume(const JobResumeModel* m) {
    if (!m) return false;
    fd::Value args = fd::Value::array({num(m->id)});
    appendCommon(args, *m, true);
    return excuteUpdateSqlWithArrParameter(
        "replace into jobresume ( id, resumeid, name, sex, age, experience, currentposition, applyposition, "
        "senddate, updatedate, updatetime, educational, url, evaluation, isdel, isfree, isread, type, business, "
        "phone, sortid, ruserid ) values ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )",
        args);
}

// Gives null both when the query fails and when there is no row of type below 4.
std::shared_ptr<JobResumeModel> JobDBResumeProxy::get_LastResume() {
    auto rs = executeQuery("select * from jobresume where type < ? order by sortid desc limit 1", fd::Value::array({4}));
    if (!rs) return nullptr;
    std::shared_ptr<JobResumeModel> m;
    if (rs->next()) m = modelFrom(*rs, "id");
    rs->close();
    db()->close();
    return m;
}

// Reading also trims the table. With sort ids 1 to 300 in rows of type below 4, it returns 300
// down to 51, takes 51 as the cut and deletes the rows below it.
ResumeRows JobDBResumeProxy::get_AllResume() {
    ResumeRows rows;
    auto rs = executeQuery("select * from jobresume where type < ? order by sortid desc", fd::Value::array({4}));
    if (!rs) return rows;
    std::optional<int64_t> cut;
    while (rs->next()) {
        rows.push_back(modelFrom(*rs, "id"));
        if (static_cast<int>(rows.size()) == kKeep) {
            // A NULL sort id counts as 0 here. SQLite puts NULLs last in descending order, so they
            // are met after all numbered rows.
            cut = rows.back()->sortid.value_or(0);
            break;
        }
    }
    // The result set and the database are closed before the trimming, so the delete doesn't run
    // while the select is still open.
    rs->close();
    db()->close();
    if (cut) delete_OldRows(*cut);
    return rows;
}

// The comparison is strict, so rows sharing the cut's sort id stay, and so do rows with a NULL
// one. There is no condition on type, so rows that get_AllResume doesn't return are removed too.
bool JobDBResumeProxy::delete_OldRows(int64_t sortid) {
    return excuteUpdateSqlWithArrParameter("delete from jobresume where sortid < ?", fd::Value::array({sortid}));
}

// The conditions present are joined with "and". With both type and ruserid this addresses a single
// row by its primary key; with one alone it deletes every row that has that type or that user.
void JobDBResumeProxy::delete_resume(const JobResumeModel& m) {
    std::string where;
    fd::Value args = fd::Value::array();
    if (m.type) {
        where = "type = ?";
        args.push_back(*m.type);
    }
    if (m.ruserid) {
        if (!where.empty()) where += " and ";
        where += "ruserid = ?";
        args.push_back(*m.ruserid);
    }
    if (where.empty()) return;  // without a condition nothing is deleted
    excuteUpdateSqlWithArrParameter("delete from jobresume where " + where, args);
}

bool JobDBPhoneProxy::createTab() {
    return createTabWithSqlStr("jobphone", std::string("CREATE TABLE IF NOT EXISTS jobphone(infoid NUMBER,") + kColumnsTail);
}

// Looks the record up by its primary key before writing. A result of false can therefore mean that
// the record was already there, not just that the write failed.
bool JobDBPhoneProxy::insert_JobResume(const JobResumeModel* m) {
    if (!m) return false;
    auto rs = executeQuery("select * from jobphone where type=? and ruserid=?", fd::Value::array({num(m->type), num(m->ruserid)}));
    if (rs) {
        bool exists = rs->next();
        rs->close();
        db()->close();
        if (exists) return false;
    }
    fd::Value args = fd::Value::array({num(m->infoid)});
    // Passing false leaves isread out of the values and the statement, so it stays NULL in a new
    // record until update_phone_resume sets it.
    appendCommon(args, *m, false);
    return excuteUpdateSqlWithArrParameter(
        "replace into jobphone ( infoid, resumeid, name, sex, age, experience, currentposition, applyposition, "
        "senddate, updatedate, updatetime, educational, url, evaluation, isdel, isfree, type, business, phone, sortid, "
        "ruserid ) values ( ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ? )",
        args);
}

// Counts in one pass over the whole table. Rows with sort ids 9, 7 and 4, of which only 4 is read,
// give sortId 9, count 3 and noReadCount 2. An empty table or a failed query leaves the summary at
// its defaults.
JobMessagePhoneModel JobDBPhoneProxy::phone_resume() {
    JobMessagePhoneModel summary;
    auto rs = excuteQuery("select * from jobphone order by sortid desc");
    if (!rs) return summary;
    while (rs->next()) {
        // The count is still 0 only on the first row, which has the highest sort id because of the
        // descending order.
        if (summary.count == 0) summary.sortId = rs->longLongIntForColumn("sortid");
        ++summary.count;
        if (!rs->boolForColumn("isread")) ++summary.noReadCount;
    }
    rs->close();
    db()->close();
    return summary;
}

// Marks all records at once; the text '1' is stored as a number because BOOLEAN columns have
// numeric affinity in SQLite.
bool JobDBPhoneProxy::update_phone_resume() {
    return excuteUpdateSqlWithArrParameter("update jobphone set isread='1'", fd::Value::array());
}
