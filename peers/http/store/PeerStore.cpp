/*
 * Keeps records and services' own tables in one SQLite database behind one mutex. open tests the
 * file with openUsable, and one that fails is renamed by setAside and replaced by a new store;
 * inMemory takes the same path without a file. Calls prepare a Statement, bind their values and
 * step it while holding the lock. A failed write, remove or applyOrRefuse also raises a counter
 * kept for the calling thread, which a caller can compare before and after its work.
 */
#include "peers/http/store/PeerStore.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>

namespace peer {

namespace {

// Marks the file as this store's; a database without it is another program's.
constexpr int kApplicationId = 0x54504b53;

// The writes and removals refused on this thread.
thread_local uint64_t refusedHere = 0;

bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

// Moves `from` to `to` unless `to` exists; false when it does or the move fails.
bool moveWithoutReplacing(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // These two errors mean the flag is not supported here; another error, such as EEXIST, is the
    // answer itself and stays in errno for setAside.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot refuse to replace: look first.
    return !exists(to) && std::rename(from.c_str(), to.c_str()) == 0;
}

// Sets the file (and what SQLite keeps beside it) aside under a name no file has yet; that name,
// or empty when it could not be moved.
std::string setAside(const std::string& path) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    for (int attempt = 1; attempt < 1000; ++attempt) {
        // The first try gives a name like store.unreadable-20240131-080509; if that is taken, -2
        // is added, and so on up to -999.
        const std::string to = path + ".unreadable-" + stamp + (attempt == 1 ? "" : "-" + std::to_string(attempt));
        if (exists(to) || exists(to + "-wal")) continue;
        if (!moveWithoutReplacing(path, to)) {
            // Another process took the name between the check and the move, so the next one is
            // tried.
            if (errno == EEXIST) continue;
            return {};
        }
        // The log goes along under the matching name. SQLite finds it by the database's name, so
        // one left behind would be taken for the new database's.
        for (const char* beside : {"-wal", "-shm"})
            if (exists(path + beside)) moveWithoutReplacing(path + beside, to + beside);
        return to;
    }
    return {};
}

// The connection to a usable store at `path`, with its table; null, and why, when the file there
// cannot be one.
sqlite3* openUsable(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    // SQLite's own locking is off for this connection; PeerStore's mutex keeps its calls one at a
    // time.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "cannot open";
        // A failed open may still hand back a connection, which has to be closed; closing null
        // does nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // The reason is copied before the close, because SQLite's message belongs to the connection.
    auto fail = [&](const std::string& reason) -> sqlite3* {
        why = reason;
        sqlite3_close(db);
        return nullptr;
    };
    sqlite3_busy_timeout(db, 5000);
    // The id and the table count, read before anything is written.
    sqlite3_stmt* stmt = nullptr;
    // Opening does not read the file, so one that is not a database first fails at this query.
    if (sqlite3_prepare_v2(db, "SELECT (SELECT application_id FROM pragma_application_id), "
                               "(SELECT count(*) FROM sqlite_schema)", -1, &stmt, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    const int step = sqlite3_step(stmt);
    const int id = step == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : 0;
    const int tables = step == SQLITE_ROW ? sqlite3_column_int(stmt, 1) : 0;
    const std::string stepError = step == SQLITE_ROW ? "" : sqlite3_errmsg(db);
    sqlite3_finalize(stmt);
    if (step != SQLITE_ROW) return fail(stepError);
    // A database without tables is taken over whatever its id, which covers the empty file that
    // open has just made.
    if (id != kApplicationId && tables > 0) return fail("it is not the local peers' store");
    // A new file is made without waiting for the disk (an empty store lost to a crash is made
    // again); from then on each commit is kept in the write-ahead log, which is synced at checkpoints.
    const std::string schema = tables > 0 ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                          : "PRAGMA synchronous=OFF; PRAGMA journal_mode=WAL; BEGIN; "
                                            "PRAGMA application_id=" + std::to_string(kApplicationId) +
                                                "; CREATE TABLE records(kind TEXT NOT NULL, key TEXT NOT NULL, "
                                                "value BLOB NOT NULL, PRIMARY KEY(kind, key)) WITHOUT ROWID; COMMIT; "
                                                "PRAGMA synchronous=NORMAL;";
    // In the statements above, journal_mode stands before BEGIN because it cannot change inside a
    // transaction. The id and the table are committed together, so the table does not appear
    // without the id that marks the file.
    char* error = nullptr;
    if (sqlite3_exec(db, schema.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string reason = error ? error : "cannot make its table";
        sqlite3_free(error);
        return fail(reason);
    }
    // The table has the shape this store writes.
    if (sqlite3_prepare_v2(db, "SELECT kind, key, length(value) FROM records LIMIT 1", -1, &stmt, nullptr) != SQLITE_OK)
        return fail(sqlite3_errmsg(db));
    const int first = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    // An empty table gives SQLITE_DONE, a used one a row; both show that the columns exist.
    if (first != SQLITE_ROW && first != SQLITE_DONE) return fail(sqlite3_errmsg(db));
    return db;
}

// SQLite copies the text here, so the view need only last for this call and needs no terminating
// zero.
void bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string columnBytes(sqlite3_stmt* stmt, int column) {
    // An empty or NULL value comes back as a null pointer and is read as an empty string.
    const void* bytes = sqlite3_column_blob(stmt, column);
    const int size = sqlite3_column_bytes(stmt, column);
    return bytes ? std::string(static_cast<const char*>(bytes), static_cast<size_t>(size)) : std::string();
}

// A statement run to its end; SQLITE_DONE on success.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    // A statement that does not compile leaves stmt null, which callers test before binding;
    // finalizing null does nothing.
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
};

void bindFields(sqlite3_stmt* stmt, const std::vector<PeerStore::Field>& args) {
    for (size_t i = 0; i < args.size(); ++i) {
        // Parameters count from 1. A placeholder without an argument stays NULL.
        const int index = static_cast<int>(i) + 1;
        if (const auto* number = std::get_if<int64_t>(&args[i])) sqlite3_bind_int64(stmt, index, *number);
        else if (const auto* text = std::get_if<std::string>(&args[i])) bindText(stmt, index, *text);
        else sqlite3_bind_null(stmt, index);
    }
}

}  // namespace

PeerStore::PeerStore(std::string path, sqlite3* db) : path_(std::move(path)), db_(db) {}

PeerStore::~PeerStore() { sqlite3_close(db_); }

PeerStore::Opened PeerStore::open(const std::string& path) {
    Opened opened;
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Asked before the file is created below, so a new store that could not be made is not
    // mistaken for one that was found and must be set aside.
    const bool found = exists(path);
    // Private to its user; SQLite gives the files it keeps beside it the same mode.
    if (const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); made >= 0) ::close(made);
    std::string why;
    sqlite3* db = openUsable(path, why);
    if (!db && found) {
        opened.setAside = setAside(path);
        opened.message = "the local peers' store " + path + " cannot be read (" + why + ")";
        if (opened.setAside.empty()) {
            opened.message += " nor set aside; the peers keep nothing this time";
        } else {
            opened.message += "; it is kept as " + opened.setAside + " and the peers start afresh";
            if (const int made = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600); made >= 0) ::close(made);
            // The second try is on an empty file. If it fails too, the store stays null and the
            // message remains the one about the old file.
            db = openUsable(path, why);
        }
    }
    // SQLite falls back to read-only when the file may not be written, so the open itself
    // succeeds.
    if (db && sqlite3_db_readonly(db, "main") == 1)
        opened.message = "the local peers' store " + path + " cannot be written (the file is read-only): the "
                         "peers serve what it holds and refuse every change, which could not be kept";
    if (db) opened.store.reset(new PeerStore(path, db));
    else if (opened.message.empty()) opened.message = "the local peers' store " + path + " cannot be made (" + why + ")";
    return opened;
}

std::shared_ptr<PeerStore> PeerStore::inMemory() {
    std::string why;
    sqlite3* db = openUsable(":memory:", why);
    return db ? std::shared_ptr<PeerStore>(new PeerStore(":memory:", db)) : nullptr;
}

bool PeerStore::write(std::string_view kind, std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "INSERT INTO records(kind, key, value) VALUES(?, ?, ?) "
                     "ON CONFLICT(kind, key) DO UPDATE SET value = excluded.value");
    if (!s.stmt) return refused();
    bindText(s.stmt, 1, kind);
    bindText(s.stmt, 2, key);
    sqlite3_bind_blob(s.stmt, 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    // refused() counts the failure and returns false, so it serves as the failing result.
    return sqlite3_step(s.stmt) == SQLITE_DONE || refused();
}

bool PeerStore::writeAside(std::string_view kind, std::string_view key, std::string_view value) {
    // The count is this thread's own, so putting back the saved value undoes just what this write
    // added.
    const uint64_t before = refusedHere;
    const bool kept = write(kind, key, value);
    refusedHere = before;
    return kept;
}

bool PeerStore::remove(std::string_view kind, std::string_view key) {
    std::lock_guard lock(mutex_);
    Statement s(db_, "DELETE FROM records WHERE kind = ? AND key = ?");
    if (!s.stmt) return refused();
    bindText(s.stmt, 1, kind);
    bindText(s.stmt, 2, key);
    // Deleting a record that is not there also ends in SQLITE_DONE, so it counts as success.
    return sqlite3_step(s.stmt) == SQLITE_DONE || refused();
}

uint64_t PeerStore::refusedOnThisThread() { return refusedHere; }

bool PeerStore::refused() {
    ++refusedHere;
    return false;
}

std::optional<std::string> PeerStore::read(std::string_view kind, std::string_view key) const {
    std::lock_guard lock(mutex_);
    Statement s(db_, "SELECT value FROM records WHERE kind = ? AND key = ?");
    if (!s.stmt) return std::nullopt;
    bindText(s.stmt, 1, kind);
    bindText(s.stmt, 2, key);
    if (sqlite3_step(s.stmt) != SQLITE_ROW) return std::nullopt;
    return columnBytes(s.stmt, 0);
}

std::vector<std::pair<std::string, std::string>> PeerStore::readAll(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, std::string>> found;
    // Keys sort as text, so "10" comes before "9".
    Statement s(db_, "SELECT key, value FROM records WHERE kind = ? ORDER BY key");
    if (!s.stmt) return found;
    bindText(s.stmt, 1, kind);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) found.emplace_back(columnBytes(s.stmt, 0), columnBytes(s.stmt, 1));
    return found;
}

std::vector<std::pair<std::string, size_t>> PeerStore::sizes(std::string_view kind) const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<std::string, size_t>> found;
    // write binds values as blobs, for which length() counts bytes.
    Statement s(db_, "SELECT key, length(value) FROM records WHERE kind = ? ORDER BY key");
    if (!s.stmt) return found;
    bindText(s.stmt, 1, kind);
    while (sqlite3_step(s.stmt) == SQLITE_ROW)
        found.emplace_back(columnBytes(s.stmt, 0), static_cast<size_t>(sqlite3_column_int64(s.stmt, 1)));
    return found;
}

bool PeerStore::apply(const std::vector<Change>& changes) {
    std::lock_guard lock(mutex_);
    // Takes the write lock at once, so a rival writer is met here, before a statement has run.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    for (const auto& change : changes) {
        // One statement per change: SQLite compiles just the first in a text.
        Statement s(db_, change.sql.c_str());
        bool done = s.stmt != nullptr;
        if (done) {
            bindFields(s.stmt, change.args);
            int step;
            // Rows a statement returns are dropped; it has to be stepped to its end to take full
            // effect.
            while ((step = sqlite3_step(s.stmt)) == SQLITE_ROW) {
            }
            done = step == SQLITE_DONE;
        }
        if (!done) {
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    // A failed commit can leave the transaction open, and the next BEGIN would then fail.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

bool PeerStore::applyOrRefuse(const std::vector<Change>& changes) { return apply(changes) || refused(); }

std::vector<PeerStore::Row> PeerStore::query(std::string_view sql, const std::vector<Field>& args) const {
    std::lock_guard lock(mutex_);
    std::vector<Row> rows;
    Statement s(db_, std::string(sql).c_str());
    if (!s.stmt) return rows;
    bindFields(s.stmt, args);
    const int columns = sqlite3_column_count(s.stmt);
    while (sqlite3_step(s.stmt) == SQLITE_ROW) {
        Row& row = rows.emplace_back();
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(s.stmt, c)) {
            case SQLITE_NULL: row.emplace_back(std::monostate{}); break;
            case SQLITE_INTEGER: row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(s.stmt, c))); break;
            // Floating-point and blob columns arrive as strings too, since Field has no type for
            // them.
            default: row.emplace_back(columnBytes(s.stmt, c));
            }
        }
    }
    return rows;
}

}  // namespace peer
