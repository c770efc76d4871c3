#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// A statement prepared on a connection, by its SQL text.
struct CachedStatement {
    sqlite3_stmt* stmt = nullptr;
    bool inUse = false;
};
using StatementCache = std::map<std::string, CachedStatement, std::less<>>;

// The connections of handles that are gone, kept for the next handle of the same file with the
// statements prepared on them: a new connection reads the file's schema again and builds its page
// cache anew, and the managers that make handles are made and let go all the time. A connection is
// in one handle or here, never both. One process-wide set, guarded by its own lock.
class SqliteIdleConnections {
public:
    struct Connection {
        sqlite3* db = nullptr;
        StatementCache statements;
    };

    static SqliteIdleConnections& shared();

    // Keeps a connection no handle uses (no transaction open, no statement running) or, when it
    // carries state of its own (temporary tables, attached files) or enough are kept, closes it.
    // Also after the set itself is gone, at the process's end.
    static void put(const std::string& path, Connection connection);
    // A kept connection to the file now at `path`; one whose file was deleted or replaced is
    // closed instead. An empty connection when none is kept.
    static Connection take(const std::string& path);

private:
    SqliteIdleConnections() = default;
    static void close(Connection& connection);
    // At the process's end: closes what is kept; later connections are closed, not kept.
    void closeAll();

    std::mutex mutex_;
    bool gone_ = false;
    std::vector<std::pair<std::string, Connection>> kept_;  // oldest first
};
