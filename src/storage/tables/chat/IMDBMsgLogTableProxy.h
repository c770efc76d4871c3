#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogObject.h"
#include "storage/tables/chat/UnreadCountCache.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using MsgLogRows = std::vector<std::shared_ptr<IMDBMsgLogObject>>;

// The chat message log (cloudMsgLog). After each insertion and read-state change it refreshes
// the user state's unread count and newest message, on the main loop.
class IMDBMsgLogTableProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "cloudMsgLog";

    using BoolCompletion = std::function<void(bool ok)>;
    using RowsCompletion = std::function<void(bool ok, std::optional<MsgLogRows> rows)>;
    using PostIdsCompletion = std::function<void(bool ok, std::optional<std::vector<std::string>> ids)>;

    bool createMsgLogTable();

    // Writing. A missing uid, msgid or content stores nothing; a msg_timestamp of 0 or less
    // becomes now (also on the caller's row).
    bool addMsgLog(IMDBMsgLogObject& row);  // upsert: keeps send and post state of a stored row
    // As addMsgLog, without the user-state refresh (for a run of stores that refreshes once at
    // its end, with refreshUserState).
    bool storeMsgLog(IMDBMsgLogObject& row);
    // Stores a row that is not there yet, without refreshing the user state: 1 stored, 0 there
    // already (nothing changes), -1 failed.
    int storeNewMsgLog(IMDBMsgLogObject& row);
    // Reads the unread count and the newest message into the user state.
    void refreshUserState();
    // The same after a run of stores on this proxy's handle that ended (committed or not):
    // `inserted` first parts stored new by storeNewMsgLog, `unread` of them received. When the
    // run committed and changed nothing else in the log, the count is carried forward from the
    // last run's instead of counting the whole log again.
    void refreshUserStateAfterRun(uint64_t inserted, uint64_t unread, bool committed);
    bool addMsg(IMDBMsgLogObject& row);     // plain insert: NO for a stored key
    bool updateMsgSendStatus(int status, const std::string& msgid);
    bool updateMsgReaded(int flag, const std::string& uid);
    bool updateMsgPostStatus(int status, const std::string& uid);
    bool deleteLogWithUid(const std::string& uid);

    // Reading.
    bool isExistsMsg(const std::string& uid, const std::string& msgid, bool isReviced);
    // The send status of a message the user sent in this conversation; -1 when there is none.
    int64_t sendStatusOf(const std::string& uid, const std::string& msgid);
    int64_t noReadedCount();
    int64_t noReadedCountWith(SqliteDatabase& connection);
    int msgCount(const std::string& uid);
    bool selctPostStateWithPostId(const std::string& postid);
    std::optional<std::vector<std::string>> msgPostIDArr(const std::string& uid);
    bool hasSendMsgWithUid(const std::string& uid);
    bool hasChatLogWithUid(const std::string& uid);
    std::optional<MsgLogRows> getSameMsgLogByUid(const std::string& uid, const OptString& timeStamp);
    // The newest `limit` rows older than timeStamp (or the newest), oldest first.
    std::optional<MsgLogRows> getMsgLogByUid(const std::string& uid, const OptString& timeStamp, int limit);
    std::shared_ptr<IMDBMsgLogObject> getLastMsgLog();
    std::shared_ptr<IMDBMsgLogObject> getLastMsgLogWith(SqliteDatabase& connection);
    // Keeps the conversation's 30 newest rows (by time, then arrival) and returns them oldest first.
    std::optional<MsgLogRows> msgLogArr(const std::string& uid);
    static std::shared_ptr<IMDBMsgLogObject> createWithFMResultSet(const SqliteResultSet& rs);

    // Queued variants; completions run on the worker thread.
    void isExistsMsgAsync(const std::string& uid, const std::string& msgid, bool isReviced, BoolCompletion completion);
    void addMsgAsync(std::shared_ptr<IMDBMsgLogObject> row, BoolCompletion completion);
    void addMsgLogAsync(std::shared_ptr<IMDBMsgLogObject> row, BoolCompletion completion);
    void msgPostIDArrAsync(const std::string& uid, PostIdsCompletion completion);
    void getSameMsgLogAsyncByUid(const std::string& uid, const OptString& timeStamp, RowsCompletion completion);
    void getMsgLogAsyncByUid(const std::string& uid, const OptString& timeStamp, int limit, RowsCompletion completion);
    void msgLogArrAsync(const std::string& uid, RowsCompletion completion);

private:
    // False when a listed value is missing; a time of 0 or less becomes now first.
    static bool readyToStore(IMDBMsgLogObject& row);
    static bool prepareRow(IMDBMsgLogObject& row, fd::Value& args);
    void storeAsync(std::shared_ptr<IMDBMsgLogObject> row, bool plainInsert, BoolCompletion completion);
    // Reads the count and newest row on a connection and hands them to the user state.
    static void refreshMemFrom(SqliteDatabase& connection, bool closeAfter);
    // read: the number the read of count was given as it started.
    static void refreshMemWith(uint64_t read, int64_t count, SqliteDatabase& connection);
    static MsgLogRows readRows(SqliteResultSet& rs);
    bool trimConversation(const std::string& uid);

    // The unread count on the database queue's connection, which every queued store runs on.
    std::shared_ptr<UnreadCountCache> queuedUnread_ = std::make_shared<UnreadCountCache>();
    // The unread count on this proxy's own handle, across runs of stores.
    UnreadCountCache runUnread_;
};
