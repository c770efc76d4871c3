#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3_stmt;
class SqliteDatabase;

// The rows of one query. It holds its handle's lock until close() (or destruction), so read it
// on the thread that ran the query and close it soon.
class SqliteResultSet {
public:
    ~SqliteResultSet();
    SqliteResultSet(const SqliteResultSet&) = delete;
    SqliteResultSet& operator=(const SqliteResultSet&) = delete;

    // True while a row is current.
    bool next();
    void close();
    bool isClosed() const { return stmt_ == nullptr; }

    int columnCount() const;
    // -1 when the result has no such column (names compare case-insensitively).
    int columnIndex(std::string_view name) const;
    bool hasColumn(std::string_view name) const { return columnIndex(name) >= 0; }
    bool columnIsNull(std::string_view name) const;

    // NULL (or a missing column) gives nullopt; numbers give their text.
    std::optional<std::string> stringForColumn(std::string_view name) const;
    int intForColumn(std::string_view name) const;
    int64_t longLongIntForColumn(std::string_view name) const;
    bool boolForColumn(std::string_view name) const;
    double doubleForColumn(std::string_view name) const;

    std::optional<std::string> stringForColumnIndex(int index) const;
    int64_t longLongIntForColumnIndex(int index) const;
    double doubleForColumnIndex(int index) const;

private:
    friend class SqliteDatabase;
    SqliteResultSet(SqliteDatabase& db, sqlite3_stmt* stmt, bool cached,
                    std::unique_lock<std::recursive_mutex> lock);
    void buildColumnMap() const;

    SqliteDatabase* db_;
    sqlite3_stmt* stmt_;
    bool cached_;
    std::unique_lock<std::recursive_mutex> lock_;
    mutable std::unordered_map<std::string, int> columns_;
    mutable bool columnsBuilt_ = false;
};
