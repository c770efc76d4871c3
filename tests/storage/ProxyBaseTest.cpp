/*
 * Tests the base class that the table proxies share: creating tables, running statements directly
 * on a database handle and running them in the background on a queue. Handle and queue refer to
 * the same file, so rows written through one can be checked through the other. Background calls
 * report through a completion callback, and the tests wait for it with a promise before they look
 * at any result. The remaining tests cover handle closing, use from several threads, proxy
 * lifetime and the width of the operation queue.
 */
#include "StorageFixture.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "foundation/Device.h"
#include "foundation/OperationQueue.h"
#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/sqlite/SqliteDatabaseQueue.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

#include <atomic>
#include <future>
#include <thread>

namespace {

// Adds nothing to the base class; it gives the creating templates a concrete type, so the shared
// behaviour is tested without that of a real table.
class PlainProxy : public IMDataBaseTableProxy {};

// Plain values noted inside the completion, so that no result set pointer has to be kept after the
// callback returns.
struct Outcome {
    bool success = false;
    bool hadResultSet = false;
    bool ranOnWorker = false;
};

}  // namespace

class ProxyBaseTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The direct handle and the queue are given the same path; the table made through the
        // proxy is therefore visible to queued statements as well.
        db_ = std::make_shared<SqliteDatabase>(documentsFile("proxy"));
        queue_ = SqliteDatabaseQueue::create(documentsFile("proxy"));
        proxy_ = IMDataBaseTableProxy::initWithDBQueue<PlainProxy>(db_, queue_);
        ASSERT_TRUE(proxy_->createTabWithSqlStr("t", "CREATE TABLE IF NOT EXISTS t(a TEXT, b INTEGER)"));
    }

    // Turns a queued call into a blocking one. The completion refers to local variables, which
    // stay alive because the function waits for the promise before returning. It relies on exactly
    // one completion per call: none would block the test for good, and a second would make
    // set_value throw.
    Outcome run(bool update, std::string sql, std::optional<fd::Value> param) {
        std::promise<Outcome> done;
        auto mainThread = std::this_thread::get_id();
        auto completion = [&](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
            done.set_value({ok, rs != nullptr, std::this_thread::get_id() != mainThread});
        };
        if (update) {
            proxy_->executeAsyncUpdateBlock(std::move(sql), std::move(param), completion);
        } else {
            proxy_->executeAsyncQueryBlock(std::move(sql), std::move(param), completion);
        }
        return done.get_future().get();
    }

    std::shared_ptr<SqliteDatabase> db_;
    std::shared_ptr<SqliteDatabaseQueue> queue_;
    std::shared_ptr<PlainProxy> proxy_;
};

TEST_F(ProxyBaseTest, CreatingAnExistingTableRunsNothing) {
    // The statement lacks IF NOT EXISTS and would fail if it ran. Returning true therefore shows
    // it was skipped, and the insert below that the original columns a and b are still there.
    EXPECT_TRUE(proxy_->createTabWithSqlStr("T", "CREATE TABLE T(other TEXT)"));  // case-insensitive check
    EXPECT_TRUE(proxy_->excuteUpdateSqlWithArrParameter("INSERT INTO t (a, b) VALUES (?, ?)", fd::Value::array({"x", 1})));
}

TEST_F(ProxyBaseTest, QueuedStatementsByParameterKind) {
    // An object binds values by name, an array by position, and an empty optional means there are
    // none. A bare text or number is neither, so such a statement must fail without being run.
    // Failures too have to arrive through the completion, on a thread other than the caller's.
    struct Case {
        const char* name;
        bool update;
        std::string sql;
        std::optional<fd::Value> param;
        bool success;
    };
    const Case cases[] = {
        {"update with named values", true, "INSERT INTO t (a, b) VALUES (:a, :b)", fd::Value{{"a", "n"}, {"b", 2}}, true},
        {"update with positional values", true, "INSERT INTO t (a, b) VALUES (?, ?)", fd::Value::array({"p", 3}), true},
        {"update without values", true, "DELETE FROM t WHERE b = 99", std::nullopt, true},
        {"update with a text parameter", true, "DELETE FROM t", fd::Value("t"), false},
        {"query with a number parameter", false, "SELECT * FROM t", fd::Value(5), false},
        {"query with too few values", false, "SELECT * FROM t WHERE a = ? AND b = ?", fd::Value::array({"x"}), false},
        {"query with bad SQL", false, "SELECT * FROM missing", std::nullopt, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto outcome = run(c.update, c.sql, c.param);
        EXPECT_EQ(outcome.success, c.success);
        EXPECT_TRUE(outcome.ranOnWorker);
    }
    // The named and the positional insert leave two rows; the delete for b = 99 matches neither.
    auto rs = db_->open() ? db_->executeQuery("SELECT count(*) c FROM t") : nullptr;
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(rs->intForColumn("c"), 2);  // the text-parameter delete ran nothing
}

TEST_F(ProxyBaseTest, QueuedQueryHandsOverItsRows) {
    ASSERT_TRUE(proxy_->excuteUpdateSqlWithArrParameter("INSERT INTO t (a, b) VALUES ('x', 1)", fd::Value::array()));
    std::promise<std::string> value;
    // The row is read inside the completion and leaves it as a copied string. The promise is set
    // on failure too, with empty text, so the wait below ends either way.
    proxy_->executeAsyncQueryWithArgumentsInArray("SELECT a FROM t WHERE b = ?", fd::Value::array({1}),
                                                  [&](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
                                                      value.set_value(ok && rs && rs->next() ? *rs->stringForColumn("a") : "");
                                                  });
    EXPECT_EQ(value.get_future().get(), "x");
}

TEST_F(ProxyBaseTest, StatementsThatCannotRunStillComplete) {
    // No queue at all (the key-value proxy is made that way).
    auto noQueue = IMDataBaseTableProxy::initWithDB<IMDBKeyValueProxy>(db_, IMDBKeyValueProxy::FileKind::Public);
    int calls = 0;
    bool result = true;
    // There is no waiting here: calls is checked straight after, so without a queue the completion
    // must have run, with false, before the call returns.
    noQueue->executeAsyncQuery("SELECT 1", [&](bool ok, SqliteResultSet*, SqliteDatabase*) {
        ++calls;
        result = ok;
    });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(result);

    // A queue whose file cannot be opened is none.
    EXPECT_EQ(SqliteDatabaseQueue::create(home_.string() + "/missing-folder/file"), nullptr);
}

TEST_F(ProxyBaseTest, VariableListUpdateLeavesTheHandleOpenAndArrayUpdatesCloseIt) {
    EXPECT_TRUE(proxy_->excuteUpdateSql("INSERT INTO t (a, b) VALUES (?, ?)", fd::Value::array({"v", 1})));
    EXPECT_TRUE(db_->isOpen());
    // This update starts with the handle still open from the one before, and closes it
    // nevertheless.
    EXPECT_TRUE(proxy_->excuteUpdateSqlWithArrParameter("INSERT INTO t (a, b) VALUES (?, ?)", fd::Value::array({"w", 2})));
    EXPECT_FALSE(db_->isOpen());
}

TEST_F(ProxyBaseTest, ValuesNeverChangeTheStatement) {
    // Pasted into the statement, this text would end the quoted value and drop the table. Bound as
    // a parameter it is stored, and found again, as ordinary text.
    const std::string hostile = "x'); DROP TABLE t; --";
    EXPECT_TRUE(proxy_->excuteUpdateSqlWithArrParameter("INSERT INTO t (a, b) VALUES (?, 1)", fd::Value::array({hostile})));
    auto rs = proxy_->executeQuery("SELECT a FROM t WHERE a = ?", fd::Value::array({hostile}));
    ASSERT_TRUE(rs && rs->next());
    EXPECT_EQ(*rs->stringForColumn("a"), hostile);
}

TEST_F(ProxyBaseTest, OneHandleUsedFromManyThreadsNeverInterleaves) {
    // Each worker opens, writes, reads back and closes the shared handle; without the handle's
    // own guard one thread's close would pull the connection from under another's read.
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // The thread number is captured by value because the loop changes t while earlier threads
        // run. Everything else is shared by reference and outlives the threads, which are joined
        // below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 100; ++i) {
                if (!proxy_->excuteUpdateSqlWithArrParameter("INSERT INTO t (a, b) VALUES (?, ?)",
                                                             fd::Value::array({std::to_string(t), i})))
                    ++failures;
                auto rs = proxy_->executeQuery("SELECT count(*) c FROM t WHERE a = ?", fd::Value::array({std::to_string(t)}));
                // Each thread counts rows under its own number, so the expected total does not
                // depend on the others: after the insert with i = 0 it is 1, and after i = 99 it
                // is 100.
                if (!rs || !rs->next() || rs->intForColumn("c") != i + 1) ++failures;
                if (rs) rs->close();
                db_->close();
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
}

TEST_F(ProxyBaseTest, QueuedWorkOutlivesItsProxy) {
    std::promise<bool> done;
    for (int i = 0; i < 20; ++i) {
        proxy_->executeAsyncUpdateSqlWithArgumentsInArray(
            "INSERT INTO t (a, b) VALUES (?, ?)", fd::Value::array({"late", i}),
            [&, i](bool ok, SqliteResultSet*, SqliteDatabase*) {
                // The last of the twenty statements reports the result. The other completions
                // compare their own copy of i and touch no local of the test, so it does not
                // matter when they finish.
                if (i == 19) done.set_value(ok);
            });
    }
    proxy_.reset();  // the operations hold it until they are done
    EXPECT_TRUE(done.get_future().get());
}

TEST_F(ProxyBaseTest, OperationQueueWidthFollowsTheModelName) {
    // The device object is shared by the whole process, so the forced values would leak into later
    // tests without the reset at the end. The loop uses EXPECT, which does not leave the test on a
    // mismatch, so that reset is still reached.
    auto& device = fd::Device::current();
    struct Case {
        const char* hardware;
        const char* version;
        int width;
    } cases[] = {
        {"iPhone3,1", "9.0", 5},   // model name "iPhone 4"
        {"iPhone4,1", "9.0", 5},   // "iPhone 4S"
        {"iPhone5,1", "9.0", 8},   // "iPhone 5"
        {"iPhone5,1", "7.1", 5},   // the older system, whatever the model
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hardware);
        device.setHardwareCode(c.hardware);
        device.setSystemVersion(c.version);
        // A new proxy is made after the device values are set, so that its queue belongs to the
        // case at hand. With the same hardware code iPhone5,1, system 9.0 gives a width of 8 and
        // 7.1 gives 5.
        auto proxy = IMDataBaseTableProxy::initWithDBQueue<PlainProxy>(db_, queue_);
        EXPECT_EQ(proxy->globalQueue()->maxConcurrentOperationCount(), c.width);
    }
    device.reset();
}
