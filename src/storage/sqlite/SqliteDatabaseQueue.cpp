/*
 * Pairs one database handle, which create() opens before handing the queue out, with a mutex held
 * for the whole of each block.
 */
#include "storage/sqlite/SqliteDatabaseQueue.h"

SqliteDatabaseQueue::SqliteDatabaseQueue(const std::string& path) : db_(path) {}

std::shared_ptr<SqliteDatabaseQueue> SqliteDatabaseQueue::create(const std::string& path) {
    auto queue = std::make_shared<SqliteDatabaseQueue>(path);
    if (!queue->db_.open()) return nullptr;
    return queue;
}

void SqliteDatabaseQueue::inDatabase(const std::function<void(SqliteDatabase&)>& block) {
    std::lock_guard lock(mutex_);
    block(db_);
}
