#include "storage/sqlite/SqliteDatabase.h"

#include "foundation/Log.h"
#include "storage/sqlite/SqliteResultSet.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <type_traits>
#include <vector>

namespace {

// Beyond this many distinct statements the cache stops growing (statements with table names of
// the caller's choosing would otherwise pile up).
constexpr size_t kMaxCachedStatements = 256;

std::atomic<uint64_t> gLastSession{0};

// The file's name only: the folder above it names the user's home.
const char* fileNameOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path.c_str() : path.c_str() + slash + 1;
}

// Conversations are the user's own: the file is created, or narrowed, to owner read and write.
// SQLite gives its journal files the same mode.
void ownerOnly(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return;  // SQLite's own open reports the failure
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0) ::fchmod(fd, st.st_mode & 0700);
    ::close(fd);
}

// `kept`: the value outlives the statement's run, so text is bound in place rather than copied.
bool bindValue(sqlite3_stmt* stmt, int index, const fd::Value& value, bool kept) {
    int rc = SQLITE_OK;
    switch (value.type()) {
    case fd::Value::value_t::null:
    case fd::Value::value_t::discarded:
        rc = sqlite3_bind_null(stmt, index);
        break;
    case fd::Value::value_t::boolean:
        rc = sqlite3_bind_int(stmt, index, value.get<bool>() ? 1 : 0);
        break;
    case fd::Value::value_t::number_integer:
        rc = sqlite3_bind_int64(stmt, index, value.get<int64_t>());
        break;
    case fd::Value::value_t::number_unsigned:
        rc = sqlite3_bind_int64(stmt, index, static_cast<int64_t>(value.get<uint64_t>()));
        break;
    case fd::Value::value_t::number_float:
        rc = sqlite3_bind_double(stmt, index, value.get<double>());
        break;
    case fd::Value::value_t::string: {
        const auto& s = value.get_ref<const std::string&>();
        rc = sqlite3_bind_text(stmt, index, s.data(), static_cast<int>(s.size()), kept ? SQLITE_STATIC : SQLITE_TRANSIENT);
        break;
    }
    default: {
        std::string text = fd::toJson(value);
        rc = sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    return rc == SQLITE_OK;
}

}  // namespace

SqliteDatabase::SqliteDatabase(std::string path) : path_(std::move(path)) {}

bool SqliteDatabase::open() {
    // Before SQLite's first use in the process (every connection is made here): nothing reads
    // its memory statistics, and keeping them takes a process-wide lock on every allocation.
    static const bool configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK;
    (void)configured;
    std::lock_guard lock(mutex_);
    if (db_) return true;
    if (parked_) {
        db_ = parked_;
        parked_ = nullptr;
        session_ = parkedSession_;
        return true;
    }
    if (path_ != ":memory:" && !path_.empty()) ownerOnly(path_);
    if (auto kept = SqliteIdleConnections::take(path_); kept.db) {
        finalizeCache();
        cache_ = std::move(kept.statements);
        startSession(kept.db);
        return true;
    }
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(path_.c_str(), &handle,
                             SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        FD_LOG("database %s cannot be opened: %s", fileNameOf(path_), sqlite3_errstr(rc));
        if (handle) sqlite3_close_v2(handle);
        return false;
    }
    // The handle guards itself (see the header), so SQLite's own per-connection mutex is off.
    // Two connections per manager write the same file: wait for the other one's lock instead of
    // failing at once, and let readers go on beside a writer.
    sqlite3_busy_timeout(handle, 5000);
    sqlite3_exec(handle, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
    // A first read maps the shared WAL index, so this connection counts as one of the file's
    // readers until it closes: the other connection's close then neither checkpoints nor
    // removes the log. It is also where a file that is no database shows.
    rc = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    if (rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT) {
        FD_LOG("database %s is not a usable database: %s", fileNameOf(path_), sqlite3_errstr(rc));
        sqlite3_close_v2(handle);
        return false;
    }
    startSession(handle);
    return true;
}

void SqliteDatabase::startSession(sqlite3* handle) {
    db_ = handle;
    session_ = ++gLastSession;
    // A kept connection has counted the changes of the handles it served before.
    totalChangesMatched_ = sqlite3_total_changes64(handle);
    rowsSeenSinceMatch_ = 0;
    unmatchedChangeStatements_ = 0;
    rowChangesByTable_.clear();
    lastTableCount_ = nullptr;
    sqlite3_update_hook(db_, &SqliteDatabase::rowChanged, this);
}

void SqliteDatabase::close() {
    std::lock_guard lock(mutex_);
    if (!db_ || holds_ > 0) return;
    // A result set removes itself from the set when closed.
    std::vector<SqliteResultSet*> open(openResultSets_.begin(), openResultSets_.end());
    for (auto* rs : open) rs->close();
    // As a real close would: what was not committed is gone.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // Reopening a file re-reads its schema and prepares every statement again: the connection
    // is kept instead, so the handle's closed state costs nothing.
    parked_ = db_;
    parkedSession_ = session_;
    db_ = nullptr;
    session_ = 0;
}

void SqliteDatabase::holdOpen() {
    std::lock_guard lock(mutex_);
    ++holds_;
}

void SqliteDatabase::releaseOpen() {
    std::lock_guard lock(mutex_);
    if (holds_ > 0) --holds_;
}

SqliteDatabase::~SqliteDatabase() {
    std::lock_guard lock(mutex_);
    holds_ = 0;
    close();
    if (parked_) {
        SqliteIdleConnections::put(path_, {parked_, std::move(cache_)});
        cache_.clear();
        lastTaken_ = nullptr;
    } else {
        finalizeCache();
    }
    parked_ = nullptr;
}

void SqliteDatabase::whileHeldOpen(const std::function<void()>& work) {
    auto guard = lock();
    if (!open()) return work();
    holdOpen();
    work();
    releaseOpen();
    close();
}

bool SqliteDatabase::isOpen() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

void SqliteDatabase::finalizeCache() {
    for (auto& [sql, entry] : cache_) sqlite3_finalize(entry.stmt);
    cache_.clear();
    lastTaken_ = nullptr;
}

sqlite3_stmt* SqliteDatabase::prepare(std::string_view sql, bool& cached) {
    cached = false;
    auto it = cache_.find(sql);
    if (it != cache_.end() && !it->second.inUse) {
        it->second.inUse = true;
        cached = true;
        lastTaken_ = &it->second;
        return it->second.stmt;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    if (!stmt) return nullptr;  // only blanks or a comment
    if (it == cache_.end() && cache_.size() < kMaxCachedStatements) {
        lastTaken_ = &cache_.emplace(std::string(sql), CachedStatement{stmt, true}).first->second;
        cached = true;
    }
    return stmt;
}

void SqliteDatabase::release(sqlite3_stmt* stmt, bool cached) {
    if (!cached) {
        sqlite3_finalize(stmt);
        matchChanges();
        return;
    }
    sqlite3_reset(stmt);
    matchChanges();
    sqlite3_clear_bindings(stmt);
    if (lastTaken_ && lastTaken_->stmt == stmt) {
        lastTaken_->inUse = false;
        return;
    }
    for (auto& [sql, entry] : cache_) {
        if (entry.stmt == stmt) {
            entry.inUse = false;
            return;
        }
    }
    sqlite3_finalize(stmt);  // the cache was emptied meanwhile
}

bool SqliteDatabase::bind(sqlite3_stmt* stmt, const fd::Value& arguments, bool kept) {
    const int count = sqlite3_bind_parameter_count(stmt);
    if (arguments.is_object()) {
        for (int i = 1; i <= count; ++i) {
            const char* name = sqlite3_bind_parameter_name(stmt, i);
            if (!name || !*name) return false;  // a "?" among named parameters
            auto it = arguments.find(std::string(name + 1));
            if (it == arguments.end()) {
                if (sqlite3_bind_null(stmt, i) != SQLITE_OK) return false;
            } else if (!bindValue(stmt, i, *it, kept)) {
                return false;
            }
        }
        return true;
    }
    if (arguments.is_null()) return count == 0;
    if (!arguments.is_array()) return false;
    if (static_cast<int>(arguments.size()) != count) return false;
    for (int i = 0; i < count; ++i) {
        if (!bindValue(stmt, i + 1, arguments[static_cast<size_t>(i)], kept)) return false;
    }
    return true;
}

bool SqliteDatabase::bind(sqlite3_stmt* stmt, std::span<const SqlArgument> arguments) {
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(arguments.size())) return false;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int rc = std::visit(
            [&](const auto& value) {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>) return sqlite3_bind_null(stmt, index);
                if constexpr (std::is_same_v<T, int64_t>) return sqlite3_bind_int64(stmt, index, value);
                if constexpr (std::is_same_v<T, double>) return sqlite3_bind_double(stmt, index, value);
                if constexpr (std::is_same_v<T, std::string_view>)
                    return sqlite3_bind_text(stmt, index, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
            },
            arguments[i]);
        if (rc != SQLITE_OK) return false;
    }
    return true;
}

bool SqliteDatabase::executeUpdate(std::string_view sql, const fd::Value& arguments) {
    return update(sql, [&](sqlite3_stmt* stmt) { return bind(stmt, arguments, true); });
}

bool SqliteDatabase::executeUpdate(std::string_view sql, std::span<const SqlArgument> arguments) {
    return update(sql, [&](sqlite3_stmt* stmt) { return bind(stmt, arguments); });
}

// The arguments outlive the run: release() clears the bindings before returning.
template <class Bind>
bool SqliteDatabase::update(std::string_view sql, const Bind& bindArguments) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    bool cached = false;
    sqlite3_stmt* stmt = prepare(sql, cached);
    if (!stmt) return false;
    bool ok = bindArguments(stmt);
    if (ok) {
        int rc;
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW);
        ok = rc == SQLITE_DONE;
    }
    release(stmt, cached);
    return ok;
}

std::unique_ptr<SqliteResultSet> SqliteDatabase::executeQuery(std::string_view sql, const fd::Value& arguments) {
    std::unique_lock lock(mutex_);
    if (!db_) return nullptr;
    bool cached = false;
    sqlite3_stmt* stmt = prepare(sql, cached);
    if (!stmt) return nullptr;
    if (!bind(stmt, arguments, false)) {
        release(stmt, cached);
        return nullptr;
    }
    std::unique_ptr<SqliteResultSet> rs(new SqliteResultSet(*this, stmt, cached, std::move(lock)));
    openResultSets_.insert(rs.get());
    return rs;
}

bool SqliteDatabase::tableExists(std::string_view tableName) {
    auto rs = executeQuery("select [sql] from sqlite_master where [type] = 'table' and lower(name) = ?",
                           fd::Value::array({[&] {
                               std::string lower(tableName);
                               std::transform(lower.begin(), lower.end(), lower.begin(),
                                              [](unsigned char c) { return std::tolower(c); });
                               return lower;
                           }()}));
    if (!rs) return false;
    bool found = rs->next();
    rs->close();
    return found;
}

int64_t SqliteDatabase::lastInsertRowId() {
    std::lock_guard lock(mutex_);
    return db_ ? sqlite3_last_insert_rowid(db_) : 0;
}

int SqliteDatabase::changes() {
    std::lock_guard lock(mutex_);
    return db_ ? sqlite3_changes(db_) : 0;
}

std::string SqliteDatabase::lastErrorMessage() {
    std::lock_guard lock(mutex_);
    return db_ ? sqlite3_errmsg(db_) : "database not open";
}

bool SqliteDatabase::executeStatements(std::string_view sql) {
    std::lock_guard lock(mutex_);
    if (!db_) return false;
    // One statement at a time, stopping at the first failure, so each one's changes are matched.
    const char* next = sql.data();
    const char* end = sql.data() + sql.size();
    while (next < end) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v2(db_, next, static_cast<int>(end - next), &stmt, &tail) != SQLITE_OK) {
            sqlite3_finalize(stmt);
            return false;
        }
        next = tail ? tail : end;
        if (!stmt) continue;  // blanks or a comment
        int rc;
        do {
            rc = sqlite3_step(stmt);
        } while (rc == SQLITE_ROW);
        sqlite3_finalize(stmt);
        matchChanges();
        if (rc != SQLITE_DONE) return false;
    }
    return true;
}

bool SqliteDatabase::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) < std::tolower(y);
    });
}

// Runs inside sqlite3_step, so under the handle's lock.
void SqliteDatabase::rowChanged(void* self, int, const char*, const char* table, long long) {
    auto* db = static_cast<SqliteDatabase*>(self);
    ++db->rowsSeenSinceMatch_;
    if (!table) return;
    // A run of changes mostly hits one table: its counter is found again without the map.
    if (db->lastTableCount_ && db->lastTableName_ == table) {
        ++*db->lastTableCount_;
        return;
    }
    auto it = db->rowChangesByTable_.find(std::string_view(table));
    if (it == db->rowChangesByTable_.end()) it = db->rowChangesByTable_.emplace(table, 0).first;
    ++it->second;
    db->lastTableName_ = it->first;
    db->lastTableCount_ = &it->second;
}

// After each statement: SQLite's count of changed rows must have grown by the rows reported.
void SqliteDatabase::matchChanges() {
    if (!db_) return;
    const int64_t total = sqlite3_total_changes64(db_);
    if (static_cast<uint64_t>(total - totalChangesMatched_) != rowsSeenSinceMatch_) ++unmatchedChangeStatements_;
    totalChangesMatched_ = total;
    rowsSeenSinceMatch_ = 0;
}

uint64_t SqliteDatabase::session() const {
    std::lock_guard lock(mutex_);
    return session_;
}

uint64_t SqliteDatabase::rowChangesSeen(std::string_view table) const {
    std::lock_guard lock(mutex_);
    auto it = rowChangesByTable_.find(table);
    return it == rowChangesByTable_.end() ? 0 : it->second;
}

uint64_t SqliteDatabase::unmatchedChangeStatements() const {
    std::lock_guard lock(mutex_);
    return unmatchedChangeStatements_;
}

bool SqliteDatabase::inTransaction() {
    std::lock_guard lock(mutex_);
    return db_ && !sqlite3_get_autocommit(db_);
}
