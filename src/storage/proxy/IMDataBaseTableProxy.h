#pragma once

#include "foundation/Value.h"
#include "storage/proxy/IMDataBaseModelObject.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteDatabaseQueue.h"
#include "storage/sqlite/SqliteResultSet.h"

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace fd {
class OperationQueue;
}

// Base of every table's proxy: creates its table when missing and runs statements either
// synchronously on the caller's thread through the manager's handle, or queued: an operation on
// the proxy's own operation queue that runs the statement inside the manager's database queue and
// reports to a completion on that worker thread.
class IMDataBaseTableProxy : public std::enable_shared_from_this<IMDataBaseTableProxy> {
public:
    // success; the result set of a successful query (nullptr otherwise); the queue's connection
    // (nullptr when nothing could run). Both are valid only while the completion runs.
    using Completion = std::function<void(bool success, SqliteResultSet* resultSet, SqliteDatabase* connection)>;

    // -initWithDB: (no queue, no operation queue) and -initWithDB:queue:, each followed by
    // otherInitWork().
    template <class T, class... Args>
    static std::shared_ptr<T> initWithDB(std::shared_ptr<SqliteDatabase> db, Args&&... args) {
        auto proxy = std::make_shared<T>(std::forward<Args>(args)...);
        proxy->setUp(std::move(db), nullptr);
        return proxy;
    }
    template <class T, class... Args>
    static std::shared_ptr<T> initWithDBQueue(std::shared_ptr<SqliteDatabase> db,
                                              std::shared_ptr<SqliteDatabaseQueue> queue, Args&&... args) {
        auto proxy = std::make_shared<T>(std::forward<Args>(args)...);
        proxy->setUp(std::move(db), std::move(queue), true);
        return proxy;
    }

    IMDataBaseTableProxy();
    virtual ~IMDataBaseTableProxy();

    virtual void otherInitWork() {}

    const std::shared_ptr<SqliteDatabase>& db() const { return db_; }
    const std::shared_ptr<SqliteDatabaseQueue>& queue() const { return queue_; }
    const std::shared_ptr<fd::OperationQueue>& globalQueue() const { return globalQueue_; }

    // The operation queue's width for an OS version and device model.
    static int maxConcurrentOperationCount(double systemVersion, const std::string& model);

    bool createTabWithSqlStr(std::string_view tableName, std::string_view sql);

    // Synchronous statements. The array and dictionary updates close the handle afterwards;
    // excuteUpdateSql (the variable-list form) and every query leave it open.
    bool excuteUpdateSqlWithArrParameter(std::string_view sql, const fd::Value& arguments);
    bool excuteUpdateSqlWithDicParameter(std::string_view sql, const fd::Value& arguments);
    bool excuteUpdateSql(std::string_view sql, const fd::Value& arguments = fd::Value::array());
    // As the array update; the number of rows it changed, or -1 when it failed.
    int excuteUpdateSqlCountingChanges(std::string_view sql, const fd::Value& arguments);
    int excuteUpdateSqlCountingChanges(std::string_view sql, std::span<const SqlArgument> arguments);
    std::unique_ptr<SqliteResultSet> excuteQuery(std::string_view sql);
    std::unique_ptr<SqliteResultSet> executeQuery(std::string_view sql, const fd::Value& arguments = fd::Value::array());
    std::unique_ptr<SqliteResultSet> executeQueryWithArgumentsInArray(std::string_view sql, const fd::Value& arguments);
    std::unique_ptr<SqliteResultSet> executeQueryWithParameterDictionary(std::string_view sql,
                                                                         const fd::Value& arguments);

    // Queued statements. param: nullopt = no arguments, an array = positional, an object =
    // named; anything else fails. A statement that cannot run (no queue, failed open, wrong
    // parameter kind) still calls its completion once, with failure.
    void executeAsyncQuery(std::string sql, Completion completion);
    void executeAsyncQueryWithArgumentsInArray(std::string sql, fd::Value arguments, Completion completion);
    void executeAsyncQueryWithParameterDictionary(std::string sql, fd::Value arguments, Completion completion);
    void executeAsyncUpdateSqlWithArgumentsInArray(std::string sql, fd::Value arguments, Completion completion);
    void executeAsyncUpdateSqlWithParameterDictionary(std::string sql, fd::Value arguments, Completion completion);
    void executeAsyncQueryBlock(std::string sql, std::optional<fd::Value> param, Completion completion);
    void executeAsyncUpdateBlock(std::string sql, std::optional<fd::Value> param, Completion completion);

    // Appends value, or NULL when it is unset, so a missing field never shortens a list.
    static void addObjectIfNil(fd::Value& array, const std::optional<std::string>& value);

protected:
    // Maps every row of a synchronous query, then closes the result set and the handle; empty,
    // with the handle left as it is, when the query failed.
    template <class RowFrom>
    auto rowsOf(std::unique_ptr<SqliteResultSet> rs, RowFrom&& rowFrom) {
        std::vector<std::invoke_result_t<RowFrom&, SqliteResultSet&>> rows;
        if (!rs) return rows;
        while (rs->next()) rows.push_back(rowFrom(*rs));
        rs->close();
        db()->close();
        return rows;
    }

    // As rowsOf for the first row only; a default Row (no row) when there is none.
    template <class RowFrom>
    auto firstRowOf(std::unique_ptr<SqliteResultSet> rs, RowFrom&& rowFrom) {
        std::invoke_result_t<RowFrom&, SqliteResultSet&> row{};
        if (!rs) return row;
        if (rs->next()) row = rowFrom(*rs);
        rs->close();
        db()->close();
        return row;
    }

    // Runs fn on the main loop: at once on the main thread, posted from any other.
    static void onMain(std::function<void()> fn);

private:
    template <class Arguments>
    int countingChanges(std::string_view sql, const Arguments& arguments);
    void setUp(std::shared_ptr<SqliteDatabase> db, std::shared_ptr<SqliteDatabaseQueue> queue,
               bool withOperationQueue = false);
    void enqueue(std::string sql, std::optional<fd::Value> param, Completion completion, bool isUpdate);

    std::shared_ptr<SqliteDatabase> db_;
    std::shared_ptr<SqliteDatabaseQueue> queue_;
    std::shared_ptr<fd::OperationQueue> globalQueue_;
};
