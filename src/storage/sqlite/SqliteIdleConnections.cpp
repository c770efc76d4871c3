#include "storage/sqlite/SqliteIdleConnections.h"

#include <sqlite3.h>

#include <cstdlib>

namespace {

// Enough for the handles of the few managers made and let go around one piece of work; the
// pages cached by each stay at SQLite's default size.
constexpr size_t kMaxKept = 8;

bool fileOf(const std::string& path) { return !path.empty() && path != ":memory:" && path.rfind("file:", 0) != 0; }

// Nothing of the last handle's work may reach the next one: no transaction, no statement half
// run, no temporary table, no attached file.
bool pristine(sqlite3* db) {
    if (!sqlite3_get_autocommit(db)) return false;
    for (sqlite3_stmt* stmt = sqlite3_next_stmt(db, nullptr); stmt; stmt = sqlite3_next_stmt(db, stmt)) {
        if (sqlite3_stmt_busy(stmt)) return false;
    }
    if (sqlite3_db_name(db, 2)) return false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT 1 FROM temp.sqlite_master LIMIT 1", -1, &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return false;
    }
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc == SQLITE_DONE;
}

// True when the file the connection has open is no longer the one at its path (deleted,
// renamed, replaced).
bool moved(sqlite3* db) {
    int moved = 1;
    return sqlite3_file_control(db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) != SQLITE_OK || moved != 0;
}

}  // namespace

// Never destroyed: a handle let go on another thread while the process ends still finds it. At
// the end the kept connections are closed, and later ones close their own.
SqliteIdleConnections& SqliteIdleConnections::shared() {
    static SqliteIdleConnections* connections = [] {
        auto* made = new SqliteIdleConnections;
        std::atexit([] { shared().closeAll(); });
        return made;
    }();
    return *connections;
}

void SqliteIdleConnections::closeAll() {
    std::vector<std::pair<std::string, Connection>> kept;
    {
        std::lock_guard lock(mutex_);
        gone_ = true;
        kept.swap(kept_);
    }
    for (auto& [path, connection] : kept) close(connection);
}

void SqliteIdleConnections::close(Connection& connection) {
    for (auto& [sql, entry] : connection.statements) sqlite3_finalize(entry.stmt);
    connection.statements.clear();
    if (connection.db) sqlite3_close_v2(connection.db);
    connection.db = nullptr;
}

void SqliteIdleConnections::put(const std::string& path, Connection connection) {
    if (!connection.db) return;
    sqlite3_update_hook(connection.db, nullptr, nullptr);
    if (!fileOf(path) || !pristine(connection.db)) {
        close(connection);
        return;
    }
    for (auto& [sql, entry] : connection.statements) entry.inUse = false;
    Connection dropped;
    {
        auto& self = shared();
        std::lock_guard lock(self.mutex_);
        if (self.gone_) {
            dropped = std::move(connection);
        } else {
            self.kept_.emplace_back(path, std::move(connection));
            if (self.kept_.size() > kMaxKept) {
                dropped = std::move(self.kept_.front().second);
                self.kept_.erase(self.kept_.begin());
            }
        }
    }
    close(dropped);
}

SqliteIdleConnections::Connection SqliteIdleConnections::take(const std::string& path) {
    if (!fileOf(path)) return {};
    auto& self = shared();
    for (;;) {
        Connection found;
        {
            std::lock_guard lock(self.mutex_);
            for (auto it = self.kept_.rbegin(); it != self.kept_.rend(); ++it) {
                if (it->first != path) continue;
                found = std::move(it->second);
                self.kept_.erase(std::next(it).base());
                break;
            }
        }
        if (!found.db) return {};
        if (!moved(found.db)) return found;
        close(found);
    }
}
