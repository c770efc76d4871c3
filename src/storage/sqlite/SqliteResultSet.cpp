/*
 * Steps through the rows of a statement already bound by executeQuery() and reads their columns by
 * index or by name. The object holds the handle's lock from construction until close(), so other
 * threads' calls on that handle wait until then. Readers by name look up an index first and pass
 * it on, so an unknown name travels as -1 and comes out as no value or zero.
 */
#include "storage/sqlite/SqliteResultSet.h"

#include "storage/sqlite/SqliteDatabase.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>

namespace {
std::string lowered(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}
}  // namespace

SqliteResultSet::SqliteResultSet(SqliteDatabase& db, sqlite3_stmt* stmt, bool cached,
                                 std::unique_lock<std::recursive_mutex> lock)
    : db_(&db), stmt_(stmt), cached_(cached), lock_(std::move(lock)) {}

SqliteResultSet::~SqliteResultSet() { close(); }

// False means the end of the rows or an error alike; either way the lock stays held until close().
bool SqliteResultSet::next() {
    if (!stmt_) return false;
    int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    return false;
}

void SqliteResultSet::close() {
    if (!stmt_) return;
    // The statement cache and the set of open results are guarded by the lock, so it is let go
    // last. Clearing stmt_ makes a second close(), such as the destructor's, do nothing.
    db_->release(stmt_, cached_);
    db_->openResultSets_.erase(this);
    stmt_ = nullptr;
    if (lock_.owns_lock()) lock_.unlock();
}

int SqliteResultSet::columnCount() const { return stmt_ ? sqlite3_column_count(stmt_) : 0; }

void SqliteResultSet::buildColumnMap() const {
    if (columnsBuilt_ || !stmt_) return;
    const int n = sqlite3_column_count(stmt_);
    for (int i = 0; i < n; ++i) {
        const char* name = sqlite3_column_name(stmt_, i);
        // emplace keeps the first of equal names: with columns "id" and "ID", both spellings find
        // index 0.
        if (name) columns_.emplace(lowered(name), i);
    }
    columnsBuilt_ = true;
}

int SqliteResultSet::columnIndex(std::string_view name) const {
    buildColumnMap();
    auto it = columns_.find(lowered(name));
    return it == columns_.end() ? -1 : it->second;
}

bool SqliteResultSet::columnIsNull(std::string_view name) const {
    int i = columnIndex(name);
    return i < 0 || sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}

std::optional<std::string> SqliteResultSet::stringForColumnIndex(int index) const {
    if (!stmt_ || index < 0 || sqlite3_column_type(stmt_, index) == SQLITE_NULL) return std::nullopt;
    const unsigned char* text = sqlite3_column_text(stmt_, index);
    if (!text) return std::nullopt;
    // The length is asked for after the text, since fetching the text may convert the value; zero
    // bytes inside it survive.
    return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(stmt_, index)));
}

// A stored NULL also reads as 0.
int64_t SqliteResultSet::longLongIntForColumnIndex(int index) const {
    if (!stmt_ || index < 0) return 0;
    return sqlite3_column_int64(stmt_, index);
}

double SqliteResultSet::doubleForColumnIndex(int index) const {
    if (!stmt_ || index < 0) return 0;
    return sqlite3_column_double(stmt_, index);
}

std::optional<std::string> SqliteResultSet::stringForColumn(std::string_view name) const {
    return stringForColumnIndex(columnIndex(name));
}

int SqliteResultSet::intForColumn(std::string_view name) const {
    return static_cast<int>(longLongIntForColumnIndex(columnIndex(name)));
}

int64_t SqliteResultSet::longLongIntForColumn(std::string_view name) const {
    return longLongIntForColumnIndex(columnIndex(name));
}

bool SqliteResultSet::boolForColumn(std::string_view name) const { return intForColumn(name) != 0; }

double SqliteResultSet::doubleForColumn(std::string_view name) const {
    return doubleForColumnIndex(columnIndex(name));
}
