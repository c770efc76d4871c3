#pragma once

#include "storage/sqlite/SqliteDatabase.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string>

// The database queue: a second connection to a file, opened at creation, and a serial executor
// that runs a caller's block with it on the caller's thread, never two blocks at a time.
class SqliteDatabaseQueue {
public:
    // nullptr when the file cannot be opened.
    static std::shared_ptr<SqliteDatabaseQueue> create(const std::string& path);

    // Not re-entrant: a block must not call inDatabase of its own queue.
    void inDatabase(const std::function<void(SqliteDatabase&)>& block);

    const std::string& path() const { return db_.path(); }

    explicit SqliteDatabaseQueue(const std::string& path);

private:
    std::mutex mutex_;
    SqliteDatabase db_;
};
