#include "storage/tables/chat/UnreadCountCache.h"

#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteResultSet.h"

namespace {

constexpr const char* kLogTable = "cloudMsgLog";

std::optional<int64_t> single(SqliteDatabase& db, const char* sql) {
    auto rs = db.executeQuery(sql);
    if (!rs || !rs->next()) return std::nullopt;
    int64_t value = rs->longLongIntForColumnIndex(0);
    rs->close();
    return value;
}

}  // namespace

std::optional<UnreadCountCache::Stamp> UnreadCountCache::read(SqliteDatabase& connection) {
    Stamp stamp;
    stamp.session = connection.session();
    // Other connections' commits move data_version; this connection's own changes to the log in
    // its change counters; schema changes (a dropped table, a temporary table of the same name) in
    // the schema versions.
    auto data = single(connection, "PRAGMA data_version");
    auto schema = single(connection, "PRAGMA schema_version");
    auto tempSchema = single(connection, "PRAGMA temp.schema_version");
    if (stamp.session == 0 || !data || !schema || !tempSchema) return std::nullopt;
    stamp.dataVersion = *data;
    stamp.schemaVersion = *schema;
    stamp.tempSchemaVersion = *tempSchema;
    stamp.unmatchedStatements = connection.unmatchedChangeStatements();
    stamp.logChangesSeen = connection.rowChangesSeen(kLogTable);
    return stamp;
}

std::optional<int64_t> UnreadCountCache::count(SqliteDatabase& connection) {
    auto rs = connection.executeQuery(kCountSql);
    if (!rs) return std::nullopt;
    int64_t value = rs->next() ? rs->longLongIntForColumn("co") : 0;
    rs->close();
    return value;
}

int64_t UnreadCountCache::recountLocked(SqliteDatabase& connection, const std::optional<Stamp>& now) {
    // The stamp is read before counting: a commit that lands in between is in the count but not
    // in the stamp, so the next call counts again rather than trusting a stale number.
    auto counted = count(connection);
    if (!counted || !now) {
        stamp_.reset();
        return counted.value_or(0);
    }
    stamp_ = now;
    count_ = *counted;
    return count_;
}

int64_t UnreadCountCache::recount(SqliteDatabase& connection) {
    std::lock_guard lock(mutex_);
    if (connection.inTransaction()) {
        // What is counted now may yet be rolled back.
        stamp_.reset();
        return count(connection).value_or(0);
    }
    return recountLocked(connection, read(connection));
}

int64_t UnreadCountCache::afterInsert(SqliteDatabase& connection, bool inserted, bool unread) {
    return afterInserts(connection, inserted ? 1 : 0, inserted && unread ? 1 : 0);
}

int64_t UnreadCountCache::afterInserts(SqliteDatabase& connection, uint64_t inserted, uint64_t unread) {
    std::lock_guard lock(mutex_);
    if (connection.inTransaction()) {
        stamp_.reset();
        return count(connection).value_or(0);
    }
    auto now = read(connection);
    // Every row change since the last count was seen one by one, and the only ones in the log are
    // these inserts: the log differs from the counted one by exactly these rows.
    const bool carried = stamp_ && now && now->session == stamp_->session &&
                         now->dataVersion == stamp_->dataVersion && now->schemaVersion == stamp_->schemaVersion &&
                         now->tempSchemaVersion == stamp_->tempSchemaVersion &&
                         now->unmatchedStatements == stamp_->unmatchedStatements &&
                         now->logChangesSeen - stamp_->logChangesSeen == inserted;
    if (!carried) return recountLocked(connection, now);
    stamp_ = now;
    count_ += static_cast<int64_t>(unread);
    return count_;
}
