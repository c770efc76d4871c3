/*
 * Reads and writes the message settings of the local user, one row of localuser per uid. The
 * check, the query and the update take the uid as text and turn it into a number before binding,
 * to match the numeric key column. Inserting takes a whole model, whereas updating takes column
 * names with a parallel array of values and builds its SET list from them. The existence check
 * also fills in sound flags that are NULL, by going through that same update.
 */
#include "storage/tables/accounts/IMDataBaseLocalUserProxy.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

namespace {
// Column names go into the statement text, so only the table's own names pass.
constexpr std::array<std::string_view, 13> kColumns = {
    "account", "nickname", "signature", "isopensound", "isopenvibrate", "ishouseagent", "donotdisturbtime",
    "reserve1", "reserve2", "reserve3", "reserve4", "reserve5", "uid"};

// strtoll stops at the first character that is no digit, so text without a leading number looks up
// uid 0.
fd::Value uidArg(const std::string& uid) { return fd::Value::array({std::strtoll(uid.c_str(), nullptr, 10)}); }
}  // namespace

bool IMDataBaseLocalUserProxy::createTab() {
    return createTabWithSqlStr("localuser",
                               "CREATE TABLE IF NOT EXISTS localuser(uid NUMBER PRIMARY KEY,account TEXT,nickname "
                               "TEXT,signature TEXT,isopensound BOOLEAN,isopenvibrate BOOLEAN,ishouseagent "
                               "BOOLEAN,donotdisturbtime TEXT,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT,reserve4 "
                               "TEXT,reserve5 TEXT)");
}

bool IMDataBaseLocalUserProxy::check_isin_localuser(const std::string& uid) {
    auto rs = executeQuery("select * from localuser where uid = ?", uidArg(uid));
    if (!rs) return false;
    if (!rs->next()) {
        // The result set holds the handle's lock, so it is closed before the handle.
        rs->close();
        db()->close();
        return false;
    }
    bool missingFlags = rs->columnIsNull("reserve1");
    rs->close();
    // The default comes from a fresh model object, which keeps it in one place. The method returns
    // true whatever this update gives, since it only tells that the row exists.
    if (missingFlags) {
        update_localuser(uid, {"reserve1"}, fd::Value::array({*IMDataBaseLocalUserModelObject().reserve1}));
    }
    return true;
}

std::shared_ptr<IMDataBaseLocalUserModelObject> IMDataBaseLocalUserProxy::query_localuser(const std::string& uid) {
    auto query = executeQuery("select * from localuser where uid = ?", uidArg(uid));
    return firstRowOf(std::move(query), [](const SqliteResultSet& rs) {
        // Every field is overwritten from the row, so a NULL donotdisturbtime or reserve1 arrives
        // empty and not as the model's default.
        auto row = std::make_shared<IMDataBaseLocalUserModelObject>();
        row->uid = rs.longLongIntForColumn("uid");
        row->account = rs.stringForColumn("account");
        row->nickname = rs.stringForColumn("nickname");
        row->signature = rs.stringForColumn("signature");
        row->isopensound = rs.boolForColumn("isopensound");
        row->isopenvibrate = rs.boolForColumn("isopenvibrate");
        row->ishouseagent = rs.boolForColumn("ishouseagent");
        row->donotdisturbtime = rs.stringForColumn("donotdisturbtime");
        row->reserve1 = rs.stringForColumn("reserve1");
        row->reserve2 = rs.stringForColumn("reserve2");
        row->reserve3 = rs.stringForColumn("reserve3");
        row->reserve4 = rs.stringForColumn("reserve4");
        row->reserve5 = rs.stringForColumn("reserve5");
        return row;
    });
}

// A uid already in the table makes this fail on the primary key; it does not overwrite.
bool IMDataBaseLocalUserProxy::insert_localuser(const IMDataBaseLocalUserModelObject* row) {
    if (!row || !row->uid) return false;
    // The order of these values has to follow the column list below.
    fd::Value args = fd::Value::array({*row->uid});
    addObjectIfNil(args, row->account);
    addObjectIfNil(args, row->nickname);
    addObjectIfNil(args, row->signature);
    args.push_back(row->isopensound ? 1 : 0);
    args.push_back(row->isopenvibrate ? 1 : 0);
    args.push_back(row->ishouseagent ? 1 : 0);
    addObjectIfNil(args, row->donotdisturbtime);
    addObjectIfNil(args, row->reserve1);
    return excuteUpdateSqlWithArrParameter(
        "insert into localuser ( uid, account, nickname, signature, isopensound, isopenvibrate, ishouseagent, "
        "donotdisturbtime, reserve1 ) values ( ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        args);
}

bool IMDataBaseLocalUserProxy::update_localuser(const std::string& uid, const std::vector<std::string>& keys,
                                                const fd::Value& values) {
    if (keys.empty() || !values.is_array() || values.size() != keys.size()) return false;
    std::string assignments;
    for (const auto& key : keys) {
        if (std::find(kColumns.begin(), kColumns.end(), key) == kColumns.end()) return false;
        if (!assignments.empty()) assignments += ", ";
        assignments += key + " = ?";
    }
    fd::Value args = values;
    // The uid goes last because its placeholder follows the SET list: keys account and nickname
    // give account = ?, nickname = ? where uid = ?.
    args.push_back(std::strtoll(uid.c_str(), nullptr, 10));
    return excuteUpdateSqlWithArrParameter("update localuser set " + assignments + " where uid = ?", args);
}
