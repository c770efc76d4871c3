#pragma once

#include <cstdint>
#include <mutex>
#include <optional>

class SqliteDatabase;

// The number of unread received chat rows as last read on one connection, carried forward
// across that connection's own plain inserts instead of counting the whole log again after each
// one. It counts again whenever anything else may have changed the log: another connection's
// commit, a schema change, an open transaction, a reopened handle, or any row change on this
// connection that was not the insert being accounted for.
class UnreadCountCache {
public:
    // The count right after a plain INSERT of one row ran on connection (inserted: it
    // succeeded; unread: the row is received and not read). Call it before any other statement
    // runs on that connection.
    int64_t afterInsert(SqliteDatabase& connection, bool inserted, bool unread);
    // The count after a run of plain inserts of rows that were not there, committed on
    // connection: `inserted` rows, `unread` of them received and not read. Any other change to
    // the log since the last count (an update, a rolled-back run) makes it count again.
    int64_t afterInserts(SqliteDatabase& connection, uint64_t inserted, uint64_t unread);
    // Counts on connection and remembers the result.
    int64_t recount(SqliteDatabase& connection);

    // The statement whose result this stands for.
    static constexpr const char* kCountSql = "select count(*) co from cloudMsgLog where isreaded = 0 and isrecrived = 1";

private:
    struct Stamp {
        uint64_t session = 0;
        int64_t dataVersion = 0;
        int64_t schemaVersion = 0;
        int64_t tempSchemaVersion = 0;
        uint64_t unmatchedStatements = 0;
        uint64_t logChangesSeen = 0;
    };
    static std::optional<Stamp> read(SqliteDatabase& connection);
    static std::optional<int64_t> count(SqliteDatabase& connection);
    int64_t recountLocked(SqliteDatabase& connection, const std::optional<Stamp>& now);

    std::mutex mutex_;
    std::optional<Stamp> stamp_;
    int64_t count_ = 0;
};
