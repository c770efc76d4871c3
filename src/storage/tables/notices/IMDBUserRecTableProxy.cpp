/*
 * Stores user recommendations in userrecommend, reads them newest id first and counts the unread
 * ones. Creating the table also trims it to 30 rows, so its size is limited at that point and not
 * on each insert. Beside the rows' markread column there is one flag per user in UserDefaults,
 * which a successful addUserRec sets to false. The row type's conversion to and from an archived
 * value is here too.
 */
#include "storage/tables/notices/IMDBUserRecTableProxy.h"

#include "foundation/UserDefaults.h"
#include "storage/memory/IMMemMgr.h"

#include <cstdlib>

namespace {
constexpr const char* kCreateUserRecommendTable =
    "CREATE TABLE IF NOT EXISTS userrecommend(id INTEGER PRIMARY KEY AUTOINCREMENT,fromuid TEXT,time NUMBER "
    "DEFAULT 0,message TEXT,showname TEXT,markread NUMBER DEFAULT 0,msgxml TEXT,reserve1 TEXT,reserve2 "
    "TEXT,reserve3 TEXT)";

// Names the UserDefaults entry by the current uid, so each user has a separate flag; without a uid
// the entry "(null)" is used.
std::string userKey() {
    auto uid = IMMemMgr::sharedInstance().uid.get();
    return uid ? std::to_string(*uid) : std::string("(null)");
}
}  // namespace

int64_t IMDBUserRecModelObject::uid_64() const {
    if (!fromuid || fromuid->empty()) return 0;
    // Parses leading digits only: "123abc" gives 123, and text without a leading number gives 0,
    // the same as a missing uid.
    return std::strtoll(fromuid->c_str(), nullptr, 10);
}

fd::Value IMDBUserRecModelObject::encodeWithCoder() const {
    fd::Value v = fd::Value::object();
    if (fromuid) v["fromuid"] = *fromuid;
    // Missing texts are left out instead of written as empty, so decoding gives back a missing
    // value.
    if (message) v["message"] = *message;
    if (msgxml) v["msgxml"] = *msgxml;
    if (showname) v["showname"] = *showname;
    v["time"] = time;
    v["markread"] = markread;
    return v;
}

IMDBUserRecModelObject IMDBUserRecModelObject::initWithCoder(const fd::Value& coder) {
    // rowid is not archived and stays 0. As table ids start at 1, a decoded row cannot be used
    // with deleteMsgWithModel.
    IMDBUserRecModelObject row;
    if (!coder.is_object()) return row;
    auto text = [&](const char* key) -> OptString {
        auto it = coder.find(key);
        if (it != coder.end() && it->is_string()) return it->get<std::string>();
        return std::nullopt;
    };
    row.fromuid = text("fromuid");
    // Overwrites the default empty text, so an absent key leaves the message unset.
    row.message = text("message");
    row.msgxml = text("msgxml");
    row.showname = text("showname");
    row.time = coder.value("time", 0.0);
    row.markread = coder.value("markread", int64_t{0});
    return row;
}

bool IMDBUserRecTableProxy::createUserRecTable() {
    bool ok = createTabWithSqlStr(kTableName, kCreateUserRecommendTable);
    // Its result is ignored because false also means there was nothing to trim.
    if (ok) deleteMoreNum();
    return ok;
}

std::shared_ptr<IMDBUserRecModelObject> IMDBUserRecTableProxy::createWithFMResultSet(const SqliteResultSet& rs) {
    auto row = std::make_shared<IMDBUserRecModelObject>();
    row->rowid = rs.longLongIntForColumn("id");
    row->message = rs.stringForColumn("message");
    row->fromuid = rs.stringForColumn("fromuid");
    row->time = rs.doubleForColumn("time");
    row->markread = rs.longLongIntForColumn("markread");
    row->showname = rs.stringForColumn("showname");
    row->msgxml = rs.stringForColumn("msgxml");
    return row;
}

bool IMDBUserRecTableProxy::addUserRec(const IMDBUserRecModelObject& row) {
    if (!row.fromuid) return false;
    // message and showname start as empty text in a new row, but msgxml starts unset and must be
    // filled by the caller.
    if (!row.message || !row.showname || !row.msgxml) return false;
    // markread is not listed, so the row's own value is ignored and the column default 0 makes it
    // unread.
    bool ok = excuteUpdateSqlWithArrParameter(
        "INSERT INTO userrecommend (fromuid, time, message, showname, msgxml) VALUES (?, ?, ?, ?, ?)",
        fd::Value::array({*row.fromuid, row.time, *row.message, *row.showname, *row.msgxml}));
    if (ok) upDateUserRecIsRead(false);
    return ok;
}

bool IMDBUserRecTableProxy::updateMsgReaded(int64_t markread, const std::string& idStr) {
    // atoll gives 0 for text that is not a number, and no generated id is 0, so such a call
    // changes no row.
    return excuteUpdateSqlWithArrParameter("UPDATE userrecommend SET markread = ? WHERE id = ?",
                                           fd::Value::array({markread, std::atoll(idStr.c_str())}));
}

// Shared by the three readers. A negative stopAfter reads all rows; an empty table and a failed
// query both give nullopt.
std::optional<UserRecRows> IMDBUserRecTableProxy::readList(int stopAfter) {
    auto rs = excuteQuery("SELECT * FROM userrecommend ORDER BY id DESC");
    if (!rs) return std::nullopt;
    UserRecRows rows;
    while (rs->next()) {
        rows.push_back(createWithFMResultSet(*rs));
        // Tested after the row is added, so at least one row is returned if there is any.
        if (stopAfter >= 0 && static_cast<int>(rows.size()) >= stopAfter) break;
    }
    rs->close();
    db()->close();
    if (rows.empty()) return std::nullopt;
    return rows;
}

std::optional<UserRecRows> IMDBUserRecTableProxy::userRecArr() { return readList(-1); }

std::optional<UserRecRows> IMDBUserRecTableProxy::userRecArrWithCount(int count) {
    // A count of 3 reads up to 4 rows, 0 reads one, and a negative count also reads one.
    return readList(count < 0 ? 1 : count + 1);
}

std::shared_ptr<IMDBUserRecModelObject> IMDBUserRecTableProxy::lastMessageInfo() {
    auto rows = readList(1);
    // front() needs no check for an empty list, since readList returns nullopt in that case.
    return rows ? rows->front() : nullptr;
}

// The SQL must name its result column co. A failed query counts as 0, which makes deleteMoreNum
// leave the table alone.
int64_t IMDBUserRecTableProxy::countOf(const char* sql) {
    auto rs = excuteQuery(sql);
    if (!rs) return 0;
    int64_t count = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    db()->close();
    return count;
}

int64_t IMDBUserRecTableProxy::noReadMeeesageNum() {
    return countOf("SELECT count(*) co FROM userrecommend WHERE markread = 0");
}

int64_t IMDBUserRecTableProxy::returnNumTotalCount() { return countOf("SELECT count(*) co FROM userrecommend"); }

bool IMDBUserRecTableProxy::deleteMsgWithModel(const IMDBUserRecModelObject& row) {
    return excuteUpdateSqlWithArrParameter("DELETE FROM userrecommend WHERE id = ?", fd::Value::array({row.rowid}));
}

bool IMDBUserRecTableProxy::clearTable() {
    return excuteUpdateSqlWithArrParameter("DELETE FROM userrecommend", fd::Value::array());
}

bool IMDBUserRecTableProxy::deleteMoreNum() {
    if (returnNumTotalCount() <= 30) return false;
    // Keeps the 30 rows with the latest time, not the highest id: of 35 rows, the 5 with the
    // earliest times go.
    return excuteUpdateSqlWithArrParameter(
        "DELETE FROM userrecommend WHERE id NOT IN (SELECT id FROM userrecommend ORDER BY time DESC LIMIT 30)",
        fd::Value::array());
}

void IMDBUserRecTableProxy::upDateUserRecIsRead(bool flag) {
    auto& defaults = fd::UserDefaults::standard();
    // Replaces the user's whole entry with one that holds just this flag.
    defaults.setObject(userKey(), fd::Value{{kFlagKey, flag}});
    defaults.synchronize();
}

bool IMDBUserRecTableProxy::checkUserRecIsRead() {
    auto entry = fd::UserDefaults::standard().dictionaryForKey(userKey());
    if (!entry) return false;
    auto it = entry->find(kFlagKey);
    if (it == entry->end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    // Accepts a flag stored as a number as well: 0 is false, other values are true. A missing
    // entry or another type counts as false.
    if (it->is_number()) return it->get<double>() != 0;
    return false;
}
