#pragma once

#include "foundation/Value.h"
#include "storage/sqlite/SqliteIdleConnections.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

class SqliteResultSet;

// A value for one "?" placeholder, bound without building an fd::Value. Text is bound in place:
// it must outlive the call it is passed to.
using SqlArgument = std::variant<std::nullptr_t, int64_t, double, std::string_view>;

// The database handle: one SQLite connection bound to one file path, created unopened.
// Arguments travel as an fd::Value: an array binds to "?" placeholders in order (the counts must
// agree), an object binds to named placeholders (":name", "@name", "$name"; a missing key binds
// NULL). Every call is guarded by the handle's own lock, and a result set keeps that lock until it
// is closed, so two threads never use the connection at once.
class SqliteDatabase {
public:
    explicit SqliteDatabase(std::string path);
    ~SqliteDatabase();

    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    const std::string& path() const { return path_; }

    // True at once when already open; creates the file (owner-only) when missing. A file that
    // cannot be opened or is not a database fails, and is logged when the debug log is on.
    bool open();
    // Closes every open result set first and rolls back an open transaction. The SQLite
    // connection and its prepared statements are kept for the next open(), which then costs
    // nothing; when the handle goes they are kept for the next handle of the same file
    // (SqliteIdleConnections).
    void close();
    bool isOpen() const;

    // While held, close() leaves the handle open, so a run of statements (a transaction) can go
    // through callers that close after each one. Holds nest.
    void holdOpen();
    void releaseOpen();
    // Runs `work` under the handle's lock with the handle opened once and held open (when it
    // opens), then closes it: the statements of the run share one open and can share one
    // transaction.
    void whileHeldOpen(const std::function<void()>& work);

    bool executeUpdate(std::string_view sql, const fd::Value& arguments = fd::Value::array());
    // The same with "?" placeholders only, for statements run very often.
    bool executeUpdate(std::string_view sql, std::span<const SqlArgument> arguments);
    // nullptr on failure (closed handle, SQL error, wrong argument count).
    std::unique_ptr<SqliteResultSet> executeQuery(std::string_view sql,
                                                  const fd::Value& arguments = fd::Value::array());

    // Case-insensitive match on the schema's table names.
    bool tableExists(std::string_view tableName);

    int64_t lastInsertRowId();
    int changes();
    std::string lastErrorMessage();

    // Holds the handle for a sequence of calls (open, run, close) that must not interleave
    // with another thread's.
    std::unique_lock<std::recursive_mutex> lock() const { return std::unique_lock(mutex_); }

    // Several statements at once, no arguments (schema and pragmas only).
    bool executeStatements(std::string_view sql);

    // For callers that keep a value derived from the file and must know when to read it again.
    // A number that differs for every SQLite connection of every handle (0 while closed): the
    // counters below start again with each new connection.
    uint64_t session() const;
    // Rows of one table (name compared case-insensitively) changed through this open, as SQLite
    // reports them one by one.
    uint64_t rowChangesSeen(std::string_view table) const;
    // Statements of this open whose changed-row count disagreed with the rows reported one by
    // one (a whole-table delete, a table without rowid, a statement that failed half-way): while
    // this stays put, rowChangesSeen is complete.
    uint64_t unmatchedChangeStatements() const;
    // True inside BEGIN ... COMMIT or a savepoint.
    bool inTransaction();

private:
    friend class SqliteResultSet;

    static void rowChanged(void* self, int op, const char* database, const char* table, long long rowid);
    sqlite3_stmt* prepare(std::string_view sql, bool& cached);
    void release(sqlite3_stmt* stmt, bool cached);
    bool bind(sqlite3_stmt* stmt, const fd::Value& arguments, bool kept);
    static bool bind(sqlite3_stmt* stmt, std::span<const SqlArgument> arguments);
    template <class Bind>
    bool update(std::string_view sql, const Bind& bindArguments);
    void finalizeCache();
    void startSession(sqlite3* handle);
    void matchChanges();

    const std::string path_;
    mutable std::recursive_mutex mutex_;
    sqlite3* db_ = nullptr;      // the connection while open
    sqlite3* parked_ = nullptr;  // the connection kept while closed
    uint64_t parkedSession_ = 0;
    int holds_ = 0;
    StatementCache cache_;
    CachedStatement* lastTaken_ = nullptr;  // the entry prepare() handed out last
    std::set<SqliteResultSet*> openResultSets_;
    struct NoCaseLess {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    uint64_t session_ = 0;
    int64_t totalChangesMatched_ = 0;
    uint64_t rowsSeenSinceMatch_ = 0;
    uint64_t unmatchedChangeStatements_ = 0;
    std::map<std::string, uint64_t, NoCaseLess> rowChangesByTable_;
    std::string_view lastTableName_;     // a key of rowChangesByTable_
    uint64_t* lastTableCount_ = nullptr;  // its count
};
