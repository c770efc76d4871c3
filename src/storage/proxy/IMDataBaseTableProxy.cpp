/*
 * Runs a table's SQL over two separate paths. The synchronous methods lock db_, open it, run the
 * statement on the calling thread and return a result or a result set. The async methods end in
 * enqueue, which puts an operation on globalQueue_; that operation runs the statement inside
 * queue_, on the connection the queue hands it, and reports to the completion. setUp has to come
 * first: without a handle the synchronous statements fail, and without both queues the async ones
 * do.
 */
#include "storage/proxy/IMDataBaseTableProxy.h"

#include "base/IMUtility.h"
#include "foundation/Device.h"
#include "foundation/MainQueue.h"
#include "foundation/OperationQueue.h"
#include "foundation/RunLoop.h"

#include <cstdlib>
#include <mutex>

IMDataBaseTableProxy::IMDataBaseTableProxy() = default;
IMDataBaseTableProxy::~IMDataBaseTableProxy() = default;

// The version is tested first, so 7.1 gives 5 on every model. Otherwise the model decides by
// substring: with 8.0, "iPhone 4S" contains "iPhone 4" and gives 5, while "iPhone 6" gives 8.
int IMDataBaseTableProxy::maxConcurrentOperationCount(double systemVersion, const std::string& model) {
    if (systemVersion >= 7.0 && systemVersion < 8.0) return 5;
    return model.find("iPhone 4") != std::string::npos ? 5 : 8;
}

void IMDataBaseTableProxy::setUp(std::shared_ptr<SqliteDatabase> db, std::shared_ptr<SqliteDatabaseQueue> queue,
                                 bool withOperationQueue) {
    db_ = std::move(db);
    queue_ = std::move(queue);
    // strtod stops at a second dot, so a version "7.1.2" is read as 7.1.
    if (withOperationQueue) {
        globalQueue_ = std::make_shared<fd::OperationQueue>();
        // By the model name ("iPhone 4"), not the raw hardware code it is derived from.
        const int width = maxConcurrentOperationCount(
            std::strtod(fd::Device::current().systemVersion().c_str(), nullptr), IMUtility::getMobileModel());
        globalQueue_->setMaxConcurrentOperationCount(width);
    }
    // Called last, so an override finds the handle and queues in place. A call from the
    // constructor would not reach the subclass's override.
    otherInitWork();
}

// Off the main thread fn runs after this call may have returned, so it must not capture the
// caller's locals by reference.
void IMDataBaseTableProxy::onMain(std::function<void()> fn) {
    if (fd::RunLoop::main().isMainThread()) {
        fn();
    } else {
        fd::dispatchMain(std::move(fn));
    }
}

void IMDataBaseTableProxy::addObjectIfNil(fd::Value& array, const std::optional<std::string>& value) {
    if (value) {
        array.push_back(*value);
    } else {
        // The null holds the place of an unset value: "a", unset, "c" becomes three entries, and
        // "c" still binds to the third placeholder.
        array.push_back(nullptr);
    }
}

// An existing table counts as success whatever its columns are, so changing sql does not alter a
// table already created. The final update locks again while guard is held, so the lock must be one
// the same thread can take twice.
bool IMDataBaseTableProxy::createTabWithSqlStr(std::string_view tableName, std::string_view sql) {
    if (!db_) return false;
    auto guard = db_->lock();
    if (!db_->open()) return false;
    bool exists = db_->tableExists(tableName);
    // Closed before the create statement, which opens and closes the handle itself.
    db_->close();
    if (exists) return true;
    return excuteUpdateSqlWithArrParameter(sql, fd::Value::array());
}

bool IMDataBaseTableProxy::excuteUpdateSqlWithArrParameter(std::string_view sql, const fd::Value& arguments) {
    if (!db_) return {};
    auto guard = db_->lock();
    if (!db_->open()) return false;
    bool ok = db_->executeUpdate(sql, arguments.is_null() ? fd::Value::array() : arguments);
    db_->close();
    return ok;
}

int IMDataBaseTableProxy::excuteUpdateSqlCountingChanges(std::string_view sql, const fd::Value& arguments) {
    return countingChanges(sql, arguments);
}

int IMDataBaseTableProxy::excuteUpdateSqlCountingChanges(std::string_view sql, std::span<const SqlArgument> arguments) {
    return countingChanges(sql, arguments);
}

template <class Arguments>
int IMDataBaseTableProxy::countingChanges(std::string_view sql, const Arguments& arguments) {
    if (!db_) return -1;
    auto guard = db_->lock();
    if (!db_->open()) return -1;
    // The count is read before the handle closes and under the same lock as the update. 0 means
    // the statement ran but changed no row; -1 means it did not run or failed.
    int changed = db_->executeUpdate(sql, arguments) ? db_->changes() : -1;
    db_->close();
    return changed;
}

bool IMDataBaseTableProxy::excuteUpdateSqlWithDicParameter(std::string_view sql, const fd::Value& arguments) {
    if (!db_) return {};
    auto guard = db_->lock();
    if (!db_->open()) return false;
    // Arguments that are not an object fail without running the statement, yet the handle is still
    // closed below.
    bool ok = arguments.is_object() && db_->executeUpdate(sql, arguments);
    db_->close();
    return ok;
}

bool IMDataBaseTableProxy::excuteUpdateSql(std::string_view sql, const fd::Value& arguments) {
    if (!db_) return {};
    auto guard = db_->lock();
    if (!db_->open()) return false;
    return db_->executeUpdate(sql, arguments);
}

std::unique_ptr<SqliteResultSet> IMDataBaseTableProxy::excuteQuery(std::string_view sql) {
    return executeQuery(sql, fd::Value::array());
}

std::unique_ptr<SqliteResultSet> IMDataBaseTableProxy::executeQuery(std::string_view sql, const fd::Value& arguments) {
    if (!db_) return {};
    auto guard = db_->lock();
    if (!db_->open()) return nullptr;
    // The handle stays open because the result set still reads its rows through it; rowsOf and
    // firstRowOf close both when done.
    return db_->executeQuery(sql, arguments);
}

std::unique_ptr<SqliteResultSet> IMDataBaseTableProxy::executeQueryWithArgumentsInArray(std::string_view sql,
                                                                                      const fd::Value& arguments) {
    return executeQuery(sql, arguments.is_null() ? fd::Value::array() : arguments);
}

std::unique_ptr<SqliteResultSet> IMDataBaseTableProxy::executeQueryWithParameterDictionary(std::string_view sql,
                                                                                         const fd::Value& arguments) {
    // Rejected before the handle is opened, so its state does not change.
    if (!arguments.is_object()) return nullptr;
    return executeQuery(sql, arguments);
}

void IMDataBaseTableProxy::executeAsyncQuery(std::string sql, Completion completion) {
    executeAsyncQueryBlock(std::move(sql), std::nullopt, std::move(completion));
}

// A null arguments value arrives in enqueue as a present parameter of the wrong kind and fails,
// whereas the synchronous array form treats null as an empty list.
void IMDataBaseTableProxy::executeAsyncQueryWithArgumentsInArray(std::string sql, fd::Value arguments,
                                                                 Completion completion) {
    executeAsyncQueryBlock(std::move(sql), std::move(arguments), std::move(completion));
}

void IMDataBaseTableProxy::executeAsyncQueryWithParameterDictionary(std::string sql, fd::Value arguments,
                                                                    Completion completion) {
    executeAsyncQueryBlock(std::move(sql), std::move(arguments), std::move(completion));
}

void IMDataBaseTableProxy::executeAsyncUpdateSqlWithArgumentsInArray(std::string sql, fd::Value arguments,
                                                                     Completion completion) {
    executeAsyncUpdateBlock(std::move(sql), std::move(arguments), std::move(completion));
}

void IMDataBaseTableProxy::executeAsyncUpdateSqlWithParameterDictionary(std::string sql, fd::Value arguments,
                                                                        Completion completion) {
    executeAsyncUpdateBlock(std::move(sql), std::move(arguments), std::move(completion));
}

void IMDataBaseTableProxy::executeAsyncQueryBlock(std::string sql, std::optional<fd::Value> param,
                                                  Completion completion) {
    enqueue(std::move(sql), std::move(param), std::move(completion), false);
}

void IMDataBaseTableProxy::executeAsyncUpdateBlock(std::string sql, std::optional<fd::Value> param,
                                                   Completion completion) {
    enqueue(std::move(sql), std::move(param), std::move(completion), true);
}

void IMDataBaseTableProxy::enqueue(std::string sql, std::optional<fd::Value> param, Completion completion,
                                   bool isUpdate) {
    // This completion runs on the caller's thread before the method returns, unlike those called
    // from the operation.
    if (!queue_ || !globalQueue_) {
        // No database queue (none given, or its file failed to open): fail now rather than
        // leave the caller waiting for a completion that never comes.
        if (completion) completion(false, nullptr, nullptr);
        return;
    }
    // Keeps the proxy and its queues alive until the operation has run. It requires the proxy to
    // be owned by a shared_ptr, as initWithDBQueue makes it.
    auto self = shared_from_this();
    globalQueue_->addOperation([self, sql = std::move(sql), param = std::move(param),
                                completion = std::move(completion), isUpdate]() mutable {
        // The block uses the operation's captures by reference, which relies on inDatabase running
        // it before returning.
        self->queue_->inDatabase([&](SqliteDatabase& conn) {
            auto done = [&](bool ok, SqliteResultSet* rs) {
                if (completion) completion(ok, rs, &conn);
            };
            if (!conn.open()) return done(false, nullptr);
            if (param && !param->is_array() && !param->is_object()) return done(false, nullptr);
            const fd::Value args = param ? *param : fd::Value::array();
            if (isUpdate) {
                done(conn.executeUpdate(sql, args), nullptr);
                return;
            }
            auto rs = conn.executeQuery(sql, args);
            if (!rs) return done(false, nullptr);
            // Success here means the query ran, not that it found rows. The completion steps
            // through them itself, so the set is closed after it returns.
            done(true, rs.get());
            rs->close();
        });
    });
}
