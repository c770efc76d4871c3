/*
 * Stores and reads chat messages in cloudMsgLog and passes the unread count and the newest row on
 * to IMMemMgr. Direct calls work on the proxy's own handle and close it when done; queued calls
 * hand their SQL to the base class and answer from a callback on the queue's connection. Writers
 * check and bind a row first, then write, then re-read the two values under a number that lets
 * applyToMem drop late results. Stores without a refresh rely on the caller to end the run with
 * refreshUserState or refreshUserStateAfterRun.
 */
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

#include "foundation/Clock.h"
#include "foundation/MainQueue.h"
#include "foundation/RunLoop.h"
#include "storage/memory/IMMemMgr.h"

#include <algorithm>
#include <atomic>

namespace {

// The key includes isrecrived, so one msgid can be stored once as sent and once as received in the
// same conversation. time_stamp is TEXT and is compared as text, which follows time as long as the
// second counts have equally many digits.
constexpr const char* kCreateMsgLogTable =
    "CREATE TABLE IF NOT EXISTS cloudMsgLog(uid TEXT,msgid TEXT,content TEXT,isrecrived BOOLEAN,islocalmsg "
    "BOOLEAN,send_status INTEGER DEFAULT (0),isreaded BOOLEAN DEFAULT (0),postid TEXT,post_status INTEGER "
    "DEFAULT (0),time_stamp TEXT,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT,PRIMARY KEY(uid, msgid, isrecrived))";
// Paging a conversation, the newest message and the unread counts (all, and per contact) stay
// quick on long logs.
constexpr const char* kIndexes =
    "CREATE INDEX IF NOT EXISTS cloudMsgLog_uid_time ON cloudMsgLog(uid, time_stamp);"
    "CREATE INDEX IF NOT EXISTS cloudMsgLog_time ON cloudMsgLog(time_stamp);"
    "CREATE INDEX IF NOT EXISTS cloudMsgLog_unread ON cloudMsgLog(isreaded, isrecrived);"
    "CREATE INDEX IF NOT EXISTS cloudMsgLog_uid_unread ON cloudMsgLog(uid, isreaded, isrecrived);";

// A new row takes the row object's send state (a sent message is stored failed until the server
// acknowledges it).
constexpr const char* kInsertColumns =
    " INTO cloudMsgLog ( uid, msgid, content, isrecrived, islocalmsg, isreaded, postid, time_stamp, send_status) "
    "VALUES ( ?, ?, ?, ?, ?, ?, ?, ?, ?)";
// Storing a row again keeps its send and post state, and its post id when the new row has none
// (the server's history carries no post id).
const std::string kUpsert = std::string("INSERT") + kInsertColumns +
                            " ON CONFLICT(uid, msgid, isrecrived) DO UPDATE SET content = excluded.content, "
                            "islocalmsg = excluded.islocalmsg, isreaded = excluded.isreaded, postid = "
                            "CASE WHEN excluded.postid = '' THEN IFNULL(cloudMsgLog.postid, '') ELSE excluded.postid "
                            "END, time_stamp = excluded.time_stamp";
// Has no conflict clause, so a key that is already stored makes the statement fail and leaves the
// stored row as it was.
const std::string kInsertMsgLog = std::string("INSERT") + kInsertColumns;
// A stored key makes this succeed with no row changed, which is how storeNewMsgLog tells a
// duplicate from an error. It must stay below kInsertMsgLog: these strings are built in order of
// definition.
const std::string kInsertIfAbsent = kInsertMsgLog + " ON CONFLICT(uid, msgid, isrecrived) DO NOTHING";

// Shared with UnreadCountCache so that a direct count and a cached one follow the same condition.
// The result column has to be called co, as unreadCountOn reads it by that name.
constexpr const char* kUnreadCount = UnreadCountCache::kCountSql;
constexpr const char* kLastRow = "SELECT * FROM cloudMsgLog order by time_stamp DESC LIMIT 1";

// Needs an open connection and leaves it open. A failed query counts as 0, the same as a log with
// nothing unread.
int64_t unreadCountOn(SqliteDatabase& db) {
    auto rs = db.executeQuery(kUnreadCount);
    if (!rs) return 0;
    int64_t count = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    return count;
}

// Null stands for an empty log as well as for a failed query. The connection stays open for the
// caller.
std::shared_ptr<IMDBMsgLogObject> lastRowOn(SqliteDatabase& db) {
    auto rs = db.executeQuery(kLastRow);
    if (!rs) return nullptr;
    std::shared_ptr<IMDBMsgLogObject> row;
    if (rs->next()) row = IMDBMsgLogTableProxy::createWithFMResultSet(*rs);
    rs->close();
    return row;
}

// Reads of the values are numbered as they start. One posted from another thread can land after
// a newer read the main thread applied at once; it is then stale and left out.
std::atomic<uint64_t> gLastRead{0};
// The two values keep separate marks because updateMsgReaded applies a count without a row. If its
// read 5 lands before a full read 4, the count of 4 is dropped but its newest row is still taken.
uint64_t gAppliedCount = 0;  // main thread only
uint64_t gAppliedLast = 0;   // main thread only

// The first number is 1, above the initial marks of 0, so the first result is accepted.
uint64_t startRead() { return ++gLastRead; }

// Example: a worker starts read 7, then the main thread starts read 8 and applies it directly.
// When 7 arrives through the main queue, 7 > 8 fails and the older values are left out. A null
// last with withLast set is passed on too, so an emptied log replaces the former newest message.
void applyToMem(uint64_t read, int64_t count, std::shared_ptr<IMDBMsgLogObject> last, bool withLast) {
    auto apply = [read, count, last = std::move(last), withLast] {
        auto& mem = IMMemMgr::sharedInstance();
        if (read > gAppliedCount) {
            gAppliedCount = read;
            mem.noReadedCount.set(count);
        }
        if (withLast && read > gAppliedLast) {
            gAppliedLast = read;
            mem.lastMsgLogObj.set(last);
        }
    };
    // On the main thread the values are in place when the call returns; from other threads they
    // follow later, when the posted block runs.
    if (fd::RunLoop::main().isMainThread()) {
        apply();
    } else {
        fd::dispatchMain(apply);
    }
}

}  // namespace

bool IMDBMsgLogTableProxy::createMsgLogTable() {
    auto guard = db()->lock();
    bool ok = createTabWithSqlStr(kTableName, kCreateMsgLogTable);
    // The indexes name the table's columns, so they come after it. The return value speaks for the
    // table alone.
    if (ok && db()->open()) {
        db()->executeStatements(kIndexes);
        db()->close();
    }
    return ok;
}

std::shared_ptr<IMDBMsgLogObject> IMDBMsgLogTableProxy::createWithFMResultSet(const SqliteResultSet& rs) {
    // The Empty constructor avoids generating a msgid that the stored one would replace at once.
    auto row = std::make_shared<IMDBMsgLogObject>(IMDBMsgLogObject::Empty{});
    row->postid = std::nullopt;
    row->content = rs.stringForColumn("content");
    row->msgid = rs.stringForColumn("msgid");
    row->uid = rs.stringForColumn("uid");
    row->postid = rs.stringForColumn("postid");
    row->islocalmsg = rs.boolForColumn("islocalmsg");
    row->isrecrived = rs.boolForColumn("isrecrived");
    row->post_status = rs.longLongIntForColumn("post_status");
    row->send_status = rs.longLongIntForColumn("send_status");
    row->msg_timestamp = static_cast<int32_t>(rs.longLongIntForColumn("time_stamp"));
    return row;
}

// Closes the result set but not the connection: direct callers close theirs afterwards, while the
// queue keeps its own open.
MsgLogRows IMDBMsgLogTableProxy::readRows(SqliteResultSet& rs) {
    MsgLogRows rows;
    while (rs.next()) rows.push_back(createWithFMResultSet(rs));
    rs.close();
    return rows;
}

// A row from the default constructor has postid "" and passes that check. One from initWithCoder
// has no postid and is refused until the caller sets it.
bool IMDBMsgLogTableProxy::readyToStore(IMDBMsgLogObject& row) {
    if (!row.uid || !row.msgid || !row.content) return false;
    if (row.msg_timestamp <= 0) row.msg_timestamp = static_cast<int32_t>(fd::clock().now());
    return row.postid.has_value();  // every listed value must be set
}

bool IMDBMsgLogTableProxy::prepareRow(IMDBMsgLogObject& row, fd::Value& args) {
    if (!readyToStore(row)) return false;
    // The order must match kInsertColumns, since the placeholders are bound by position. The time
    // is bound as text because the paging queries compare it as text.
    args = fd::Value::array({*row.uid, *row.msgid, *row.content, row.isrecrived ? 1 : 0, row.islocalmsg ? 1 : 0,
                             row.isreaded ? 1 : 0, *row.postid, std::to_string(row.msg_timestamp),
                             row.send_status});
    return true;
}

void IMDBMsgLogTableProxy::refreshMemFrom(SqliteDatabase& connection, bool closeAfter) {
    // The number is taken before the queries. Taken after them, an older view of the log could
    // carry a higher number than a newer one and replace it.
    const uint64_t read = startRead();
    int64_t count = unreadCountOn(connection);
    auto last = lastRowOn(connection);
    // Both values are already copied out of the result sets, so the connection can go before they
    // are handed over.
    if (closeAfter) connection.close();
    applyToMem(read, count, std::move(last), true);
}

void IMDBMsgLogTableProxy::refreshMemWith(uint64_t read, int64_t count, SqliteDatabase& connection) {
    applyToMem(read, count, lastRowOn(connection), true);
}

bool IMDBMsgLogTableProxy::addMsgLog(IMDBMsgLogObject& row) {
    // The refresh reads what this insert left: no other thread may close the handle in between.
    auto guard = db()->lock();
    fd::Value args;
    if (!prepareRow(row, args)) {
        // With these three set, the refusal can only come from an unset postid. The user state is
        // still refreshed then, although nothing was stored.
        if (row.uid && row.msgid && row.content && db()->open()) refreshMemFrom(*db(), true);
        return false;
    }
    bool ok = excuteUpdateSqlWithArrParameter(kUpsert, args);
    // Runs after a failed write too; ok reports the write alone and says nothing about the
    // refresh.
    if (db()->open()) refreshMemFrom(*db(), true);
    return ok;
}

bool IMDBMsgLogTableProxy::storeMsgLog(IMDBMsgLogObject& row) {
    fd::Value args;
    if (!prepareRow(row, args)) return false;
    return excuteUpdateSqlWithArrParameter(kUpsert, args);
}

int IMDBMsgLogTableProxy::storeNewMsgLog(IMDBMsgLogObject& row) {
    // Keeps -1 for a refused row, apart from the 0 of a row that is already stored.
    if (!readyToStore(row)) return -1;
    // Every pushed message comes this way: the values are bound as they are, as prepareRow lists them.
    const std::string stamp = std::to_string(row.msg_timestamp);
    // Bound by position like prepareRow's array: a column added to kInsertColumns has to be added
    // in both places.
    const SqlArgument args[] = {*row.uid,
                                *row.msgid,
                                *row.content,
                                int64_t{row.isrecrived ? 1 : 0},
                                int64_t{row.islocalmsg ? 1 : 0},
                                int64_t{row.isreaded ? 1 : 0},
                                *row.postid,
                                stamp,
                                row.send_status};
    // The number of changed rows is the answer: 1 for an insert, 0 when ON CONFLICT DO NOTHING
    // skipped a stored key.
    return excuteUpdateSqlCountingChanges(kInsertIfAbsent, std::span<const SqlArgument>(args));
}

void IMDBMsgLogTableProxy::refreshUserState() {
    auto guard = db()->lock();
    if (db()->open()) refreshMemFrom(*db(), true);
}

void IMDBMsgLogTableProxy::refreshUserStateAfterRun(uint64_t inserted, uint64_t unread, bool committed) {
    auto guard = db()->lock();
    if (!db()->open()) return;
    // Taken before the count, as in refreshMemFrom, so that a write landing during the queries
    // belongs to a later number.
    const uint64_t read = startRead();
    // After a run that did not commit, its inserts are not in the log, so adding them would count
    // too many; the log is counted again instead. After a commit, a previous count of 12 and a run
    // of 5 new rows with 3 received make 15.
    const int64_t count = committed ? runUnread_.afterInserts(*db(), inserted, unread) : runUnread_.recount(*db());
    auto last = lastRowOn(*db());
    db()->close();
    applyToMem(read, count, std::move(last), true);
}

// Follows the steps of addMsgLog but with the plain insert: a second store of the same key returns
// false and the first row keeps its content. The refresh happens either way.
bool IMDBMsgLogTableProxy::addMsg(IMDBMsgLogObject& row) {
    auto guard = db()->lock();
    fd::Value args;
    if (!prepareRow(row, args)) {
        if (row.uid && row.msgid && row.content && db()->open()) refreshMemFrom(*db(), true);
        return false;
    }
    bool ok = excuteUpdateSqlWithArrParameter(kInsertMsgLog, args);
    if (db()->open()) refreshMemFrom(*db(), true);
    return ok;
}

// Matches on msgid without a uid, so callers need not know the conversation the message belongs
// to.
bool IMDBMsgLogTableProxy::updateMsgSendStatus(int status, const std::string& msgid) {
    return excuteUpdateSqlWithArrParameter("UPDATE cloudMsgLog set send_status = ? WHERE msgid = ?",
                                           fd::Value::array({status, msgid}));
}

// Sets the flag on the whole conversation, sent rows included. The guard spans the update and the
// count, and noReadedCount takes the same lock again, so this relies on the lock being recursive.
bool IMDBMsgLogTableProxy::updateMsgReaded(int flag, const std::string& uid) {
    auto guard = db()->lock();
    bool ok = excuteUpdateSqlWithArrParameter("UPDATE cloudMsgLog set isreaded = ? WHERE uid = ?",
                                              fd::Value::array({flag, uid}));
    const uint64_t read = startRead();
    const int64_t count = noReadedCount();
    // Marking rows read does not change which message is newest, so withLast is false and the
    // stored newest message stays in place.
    applyToMem(read, count, nullptr, false);
    return ok;
}

bool IMDBMsgLogTableProxy::updateMsgPostStatus(int status, const std::string& uid) {
    // The postid condition leaves out messages without a post. Rows whose postid is NULL are left
    // out as well, because comparing NULL with '' is not true in SQL.
    return excuteUpdateSqlWithArrParameter("UPDATE cloudMsgLog set post_status = ? WHERE uid = ? and postid!=''",
                                           fd::Value::array({status, uid}));
}

bool IMDBMsgLogTableProxy::deleteLogWithUid(const std::string& uid) {
    auto guard = db()->lock();
    bool ok = excuteUpdateSqlWithArrParameter("delete from cloudMsgLog where (uid = ?)", fd::Value::array({uid}));
    // The conversation's unread rows and possibly the newest message are gone with it.
    if (db()->open()) refreshMemFrom(*db(), true);
    return ok;
}

// The three conditions are the full primary key, so at most one row matches. A failed query
// answers false, like an absent message.
bool IMDBMsgLogTableProxy::isExistsMsg(const std::string& uid, const std::string& msgid, bool isReviced) {
    auto rs = executeQuery("select uid from cloudMsgLog where uid = ? and msgid = ? and isrecrived = ?",
                           fd::Value::array({uid, msgid, isReviced ? 1 : 0}));
    if (!rs) return false;
    bool found = rs->next();
    // The result set goes first, as it still reads through the connection closed on the next line.
    rs->close();
    db()->close();
    return found;
}

int64_t IMDBMsgLogTableProxy::sendStatusOf(const std::string& uid, const std::string& msgid) {
    // isrecrived = 0 completes the primary key, so a received message with the same msgid is not
    // taken for the sent one.
    auto rs = executeQuery("SELECT send_status FROM cloudMsgLog WHERE uid = ? AND msgid = ? AND isrecrived = 0",
                           fd::Value::array({uid, msgid}));
    if (!rs) return -1;
    // A failed query gives -1 too, so the caller cannot tell it from a message that is not there.
    int64_t status = rs->next() ? rs->longLongIntForColumn("send_status") : -1;
    rs->close();
    db()->close();
    return status;
}

// Opens the handle and leaves closing it to noReadedCountWith. An unopened handle reads as 0
// unread.
int64_t IMDBMsgLogTableProxy::noReadedCount() {
    auto guard = db()->lock();
    if (!db()->open()) return 0;
    return noReadedCountWith(*db());
}

// Needs an open connection and closes it, also when it belongs to the caller, who has to open it
// again before further use.
int64_t IMDBMsgLogTableProxy::noReadedCountWith(SqliteDatabase& connection) {
    auto guard = connection.lock();
    int64_t count = unreadCountOn(connection);
    connection.close();
    return count;
}

// A failed query also gives 0, which trimConversation takes as nothing to trim.
int IMDBMsgLogTableProxy::msgCount(const std::string& uid) {
    auto rs = executeQuery("select count(*) co from cloudMsgLog where uid = ?", fd::Value::array({uid}));
    if (!rs) return 0;
    int count = rs->next() ? rs->intForColumn("co") : 0;
    rs->close();
    db()->close();
    return count;
}

bool IMDBMsgLogTableProxy::selctPostStateWithPostId(const std::string& postid) {
    // Messages without a post are stored with postid '', so an empty id would match them and
    // report the state of an unrelated row.
    if (postid.empty()) return false;
    auto rs = executeQuery("select post_status from cloudMsgLog where postid = ?", fd::Value::array({postid}));
    if (!rs) return false;
    // Any status other than 0 counts as true; an id that is not in the log gives false.
    bool state = rs->next() && rs->intForColumn("post_status") != 0;
    rs->close();
    db()->close();
    return state;
}

// nullopt covers both a failed query and a conversation without posts; msgPostIDArrAsync tells the
// two apart through its ok flag.
std::optional<std::vector<std::string>> IMDBMsgLogTableProxy::msgPostIDArr(const std::string& uid) {
    auto rs = executeQuery("SELECT postid FROM cloudMsgLog WHERE uid = ? and postid!=''", fd::Value::array({uid}));
    if (!rs) return std::nullopt;
    std::vector<std::string> ids;
    while (rs->next()) ids.push_back(rs->stringForColumn("postid").value_or(""));
    rs->close();
    db()->close();
    if (ids.empty()) return std::nullopt;
    return ids;
}

bool IMDBMsgLogTableProxy::hasSendMsgWithUid(const std::string& uid) {
    auto rs = executeQuery("SELECT * FROM cloudMsgLog WHERE uid = ? and isrecrived = 0", fd::Value::array({uid}));
    if (!rs) return false;
    bool found = rs->next();
    rs->close();
    db()->close();
    return found;
}

bool IMDBMsgLogTableProxy::hasChatLogWithUid(const std::string& uid) {
    auto rs = executeQuery("SELECT * FROM cloudMsgLog WHERE uid = ?", fd::Value::array({uid}));
    if (!rs) return false;
    bool found = rs->next();
    rs->close();
    db()->close();
    return found;
}

namespace {
// Complements kPageBefore, whose strict < leaves out the second it starts from. If a page's limit
// cut through that second, this query brings the remaining rows, along with those the page already
// had.
constexpr const char* kSameSecond = "SELECT * FROM cloudMsgLog WHERE uid = ? and time_stamp = ?";
constexpr const char* kPageBefore =
    "SELECT * FROM cloudMsgLog WHERE uid = ? and time_stamp < ? order by time_stamp desc LIMIT ?";
constexpr const char* kPageNewest = "SELECT * FROM cloudMsgLog WHERE uid = ? order by time_stamp desc LIMIT ?";
// Rows of one second are ordered by rowid, the exact reverse of the order trimConversation deletes
// in, so the rows read here are the ones it keeps. The upsert updates a row in place, so storing a
// message again does not move it.
constexpr const char* kConversationNewest30 =
    "SELECT * FROM cloudMsgLog WHERE uid = ? order by time_stamp desc, rowid desc LIMIT 30";

// Chooses the statement and its arguments together because they differ in placeholders: three with
// a start time, two without. sql points at a constant, so it stays valid for a queued statement
// that runs after the caller returns.
fd::Value pageArgs(const std::string& uid, const OptString& timeStamp, int limit, const char*& sql) {
    if (timeStamp && !timeStamp->empty()) {
        sql = kPageBefore;
        return fd::Value::array({uid, *timeStamp, limit});
    }
    sql = kPageNewest;
    return fd::Value::array({uid, limit});
}

// Pages are selected newest first so that LIMIT cuts off the oldest rows; turning them round
// afterwards gives display order. No rows become nullopt, not an empty list.
std::optional<MsgLogRows> reversedOrNil(MsgLogRows rows) {
    if (rows.empty()) return std::nullopt;
    std::reverse(rows.begin(), rows.end());
    return rows;
}
}  // namespace

std::optional<MsgLogRows> IMDBMsgLogTableProxy::getSameMsgLogByUid(const std::string& uid, const OptString& timeStamp) {
    // Without a time there is no second to look up, so the database is not touched.
    if (!timeStamp || timeStamp->empty()) return std::nullopt;
    auto rs = executeQuery(kSameSecond, fd::Value::array({uid, *timeStamp}));
    if (!rs) return std::nullopt;
    auto rows = readRows(*rs);
    db()->close();
    return reversedOrNil(std::move(rows));
}

// With rows at 1700000001 to 1700000004, a timeStamp of 1700000004 and limit 2, the query gives
// ...03 and ...02, and the caller gets ...02, ...03. The limit goes to SQLite as it is, where a
// negative value means no limit.
std::optional<MsgLogRows> IMDBMsgLogTableProxy::getMsgLogByUid(const std::string& uid, const OptString& timeStamp,
                                                               int limit) {
    const char* sql = nullptr;
    fd::Value args = pageArgs(uid, timeStamp, limit, sql);
    auto rs = executeQuery(sql, args);
    if (!rs) return std::nullopt;
    auto rows = readRows(*rs);
    db()->close();
    return reversedOrNil(std::move(rows));
}

std::shared_ptr<IMDBMsgLogObject> IMDBMsgLogTableProxy::getLastMsgLog() {
    auto guard = db()->lock();
    if (!db()->open()) return nullptr;
    return getLastMsgLogWith(*db());
}

// Like noReadedCountWith, this takes an open connection and closes it even when the caller
// supplied it, which is why getLastMsgLog has no close of its own.
std::shared_ptr<IMDBMsgLogObject> IMDBMsgLogTableProxy::getLastMsgLogWith(SqliteDatabase& connection) {
    auto guard = connection.lock();
    auto row = lastRowOn(connection);
    connection.close();
    return row;
}

bool IMDBMsgLogTableProxy::trimConversation(const std::string& uid) {
    // Held over both steps, so the number to delete still fits when the delete runs; msgCount
    // closes the handle in between.
    auto guard = db()->lock();
    int count = msgCount(uid);
    if (count <= 30) return true;
    // With 34 rows the limit is 4 and the four oldest go, by time and then by rowid; with 30 or
    // fewer the function has already returned.
    return excuteUpdateSqlWithArrParameter(
        "delete from cloudMsgLog where rowid in (select rowid from cloudMsgLog WHERE uid = ? order by time_stamp, "
        "rowid LIMIT ?)",
        fd::Value::array({uid, count - 30}));
}

std::optional<MsgLogRows> IMDBMsgLogTableProxy::msgLogArr(const std::string& uid) {
    // The result is not needed: if the delete fails, LIMIT 30 in the query still bounds what is
    // returned.
    trimConversation(uid);
    auto rs = executeQuery(kConversationNewest30, fd::Value::array({uid}));
    if (!rs) return std::nullopt;
    auto rows = readRows(*rs);
    db()->close();
    std::reverse(rows.begin(), rows.end());
    // A conversation without rows gives an empty list here, unlike getMsgLogByUid, which gives
    // nullopt. Here nullopt means the query failed.
    return rows;
}

// ---- queued ----

void IMDBMsgLogTableProxy::isExistsMsgAsync(const std::string& uid, const std::string& msgid, bool isReviced,
                                            BoolCompletion completion) {
    executeAsyncQueryWithArgumentsInArray(
        "select uid from cloudMsgLog where uid = ? and msgid = ? and isrecrived = ?",
        fd::Value::array({uid, msgid, isReviced ? 1 : 0}),
        [completion = std::move(completion)](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
            // A failed query is reported as not existing; the completion has no separate sign for
            // it.
            bool exists = ok && rs && rs->next();
            if (completion) completion(exists);
        });
}

void IMDBMsgLogTableProxy::storeAsync(std::shared_ptr<IMDBMsgLogObject> row, bool plainInsert,
                                      BoolCompletion completion) {
    fd::Value args;
    // The row is checked and its values copied into args on the calling thread, so changing the
    // row after this call does not affect what is stored. A refused row is answered right here,
    // before anything is queued.
    if (!row || !prepareRow(*row, args)) {
        if (completion) completion(false);
        return;
    }
    // Worked out now because the callback does not keep the row. Sent messages do not count as
    // unread.
    const bool unread = row->isrecrived && !row->isreaded;
    executeAsyncUpdateSqlWithArgumentsInArray(
        plainInsert ? kInsertMsgLog : kUpsert, std::move(args),
        [completion = std::move(completion), cache = queuedUnread_, plainInsert, unread](
            bool ok, SqliteResultSet*, SqliteDatabase* conn) {
            // Comes before the refresh, so a completion cannot expect the new count or newest
            // message in the user state yet.
            if (completion) completion(ok);
            // The queue keeps its connection open for the next statement.
            if (!conn || !conn->open()) return;
            // An upsert may have changed a stored row's read state instead of adding one.
            const uint64_t read = startRead();
            // A plain insert adds one row or none, so the cache is told whether it succeeded and
            // whether the row is unread, and can go on from its earlier count.
            int64_t count = plainInsert ? cache->afterInsert(*conn, ok, unread) : cache->recount(*conn);
            refreshMemWith(read, count, *conn);
        });
}

void IMDBMsgLogTableProxy::addMsgAsync(std::shared_ptr<IMDBMsgLogObject> row, BoolCompletion completion) {
    storeAsync(std::move(row), true, std::move(completion));
}

void IMDBMsgLogTableProxy::addMsgLogAsync(std::shared_ptr<IMDBMsgLogObject> row, BoolCompletion completion) {
    storeAsync(std::move(row), false, std::move(completion));
}

void IMDBMsgLogTableProxy::msgPostIDArrAsync(const std::string& uid, PostIdsCompletion completion) {
    executeAsyncQueryWithArgumentsInArray(
        "SELECT postid FROM cloudMsgLog WHERE uid = ? and postid!=''", fd::Value::array({uid}),
        [completion = std::move(completion)](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
            if (!completion) return;
            // The flag separates the two empty answers: false with nullopt is a failed query, true
            // with nullopt is a conversation without posts.
            if (!ok || !rs) return completion(false, std::nullopt);
            std::vector<std::string> ids;
            while (rs->next()) ids.push_back(rs->stringForColumn("postid").value_or(""));
            if (ids.empty()) return completion(true, std::nullopt);
            completion(true, std::move(ids));
        });
}

void IMDBMsgLogTableProxy::getSameMsgLogAsyncByUid(const std::string& uid, const OptString& timeStamp,
                                                   RowsCompletion completion) {
    // A missing time is answered as a failure on the calling thread, without queueing a statement.
    if (!timeStamp || timeStamp->empty()) {
        if (completion) completion(false, std::nullopt);
        return;
    }
    executeAsyncQueryWithArgumentsInArray(
        kSameSecond, fd::Value::array({uid, *timeStamp}),
        [completion = std::move(completion)](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
            if (!completion) return;
            if (!ok || !rs) return completion(false, std::nullopt);
            // Finding nothing is still a success: ok is true and the rows are nullopt.
            completion(true, reversedOrNil(readRows(*rs)));
        });
}

void IMDBMsgLogTableProxy::getMsgLogAsyncByUid(const std::string& uid, const OptString& timeStamp, int limit,
                                               RowsCompletion completion) {
    const char* sql = nullptr;
    // Uses the same choice as getMsgLogByUid, so a missing or empty timeStamp asks for the newest
    // page.
    fd::Value args = pageArgs(uid, timeStamp, limit, sql);
    executeAsyncQueryWithArgumentsInArray(
        sql, std::move(args), [completion = std::move(completion)](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
            if (!completion) return;
            if (!ok || !rs) return completion(false, std::nullopt);
            completion(true, reversedOrNil(readRows(*rs)));
        });
}

void IMDBMsgLogTableProxy::msgLogArrAsync(const std::string& uid, RowsCompletion completion) {
    // Runs on the calling thread and on the proxy's own handle before the read is queued, so the
    // trim's write is finished by the time the queue selects.
    trimConversation(uid);
    executeAsyncQueryWithArgumentsInArray(
        kConversationNewest30, fd::Value::array({uid}),
        [completion = std::move(completion)](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
            if (!completion) return;
            if (!ok || !rs) return completion(false, std::nullopt);
            auto rows = readRows(*rs);
            std::reverse(rows.begin(), rows.end());
            // As in msgLogArr, an empty conversation arrives as an empty list with ok true, not as
            // nullopt.
            completion(true, std::move(rows));
        });
}
