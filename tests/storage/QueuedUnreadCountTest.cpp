#include "StorageFixture.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "tests/support/TestFolder.h"

#include <future>

namespace {
constexpr const char* kLogColumns =
    "(uid TEXT,msgid TEXT,content TEXT,isrecrived BOOLEAN,islocalmsg BOOLEAN,send_status INTEGER DEFAULT (0),"
    "isreaded BOOLEAN DEFAULT (0),postid TEXT,post_status INTEGER DEFAULT (0),time_stamp TEXT,reserve1 TEXT,"
    "reserve2 TEXT,reserve3 TEXT,PRIMARY KEY(uid, msgid, isrecrived))";
}  // namespace

// The SQLite handle's record of row changes, which the queued unread count relies on.
TEST(SqliteChangeTracking, RowChangesAreSeenOrFlagged) {
    const TestFolder folder("tessel-changes-" + std::to_string(::getpid()));
    const std::filesystem::path& dir = folder.path();
    SqliteDatabase db((dir / "f.db").string());
    ASSERT_EQ(db.session(), 0u);
    ASSERT_TRUE(db.open());
    const uint64_t first = db.session();
    EXPECT_NE(first, 0u);
    ASSERT_TRUE(db.executeStatements("CREATE TABLE Log(k INTEGER PRIMARY KEY, v INTEGER);"
                                     "CREATE TABLE other(k TEXT PRIMARY KEY, v INTEGER) WITHOUT ROWID;"
                                     "CREATE TABLE Side(k INTEGER PRIMARY KEY, v INTEGER);"));

    struct Step {
        const char* sql;
        uint64_t logRows;       // rows of Log reported one by one
        bool matched;           // SQLite's own change count agrees with them
        uint64_t sideRows = 0;  // the same for Side
    };
    const Step steps[] = {
        {"INSERT INTO log(k, v) VALUES (1, 0), (2, 0), (3, 1)", 3, true},
        {"UPDATE LOG SET v = 1 WHERE k = 1", 1, true},
        // Each table's rows count for that table alone, however the changes alternate.
        {"INSERT INTO side(k, v) VALUES (1, 0), (2, 0)", 0, true, 2},
        {"UPDATE log SET v = 2 WHERE k = 3", 1, true},
        {"UPDATE Side SET v = 1", 0, true, 2},
        {"UPDATE log SET v = 5 WHERE k = 99", 0, true},
        {"INSERT INTO log(k, v) VALUES (1, 0)", 0, true},  // fails at once: nothing changed
        {"DELETE FROM log WHERE k = 2", 1, true},
        {"SELECT count(*) FROM log", 0, true},
        {"INSERT INTO other VALUES ('a', 1)", 0, false},             // no rowid: never reported
        {"INSERT INTO log(k, v) VALUES (10, 0), (1, 0)", 1, false},  // fails half-way, first row undone
        {"DELETE FROM log", 0, false},                               // the whole table at once
    };
    uint64_t seen = 0, sideSeen = 0, unmatched = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.sql);
        db.executeUpdate(step.sql);
        seen += step.logRows;
        sideSeen += step.sideRows;
        unmatched += step.matched ? 0 : 1;
        EXPECT_EQ(db.rowChangesSeen("cloudless"), 0u);
        EXPECT_EQ(db.rowChangesSeen("LOG"), seen);
        EXPECT_EQ(db.rowChangesSeen("side"), sideSeen);
        EXPECT_EQ(db.unmatchedChangeStatements(), unmatched);
    }

    // Several statements at once are matched one by one.
    ASSERT_TRUE(db.executeStatements("INSERT INTO log(k, v) VALUES (20, 0); DELETE FROM log WHERE k = 20;"));
    EXPECT_EQ(db.rowChangesSeen("log"), seen + 2);
    EXPECT_EQ(db.unmatchedChangeStatements(), unmatched);

    EXPECT_FALSE(db.inTransaction());
    ASSERT_TRUE(db.executeUpdate("BEGIN"));
    EXPECT_TRUE(db.inTransaction());
    ASSERT_TRUE(db.executeUpdate("ROLLBACK"));
    EXPECT_FALSE(db.inTransaction());

    // A closed handle keeps its connection: reopened, it is the same session and its counts go on.
    db.close();
    EXPECT_EQ(db.session(), 0u);
    EXPECT_FALSE(db.executeUpdate("INSERT INTO log(k, v) VALUES (30, 0)"));  // closed is closed
    ASSERT_TRUE(db.open());
    EXPECT_EQ(db.session(), first);
    EXPECT_EQ(db.rowChangesSeen("log"), seen + 2);
    EXPECT_EQ(db.unmatchedChangeStatements(), unmatched);
    // A handle of its own is a new session that starts counting from nothing.
    SqliteDatabase other((dir / "f.db").string());
    ASSERT_TRUE(other.open());
    EXPECT_NE(other.session(), first);
    EXPECT_EQ(other.rowChangesSeen("log"), 0u);
    other.close();
    db.close();
}

// After every queued store the user state gets the unread count the table really holds, however
// the log was changed in between: on the queue's own connection, on another one, in a
// transaction, or by a schema change.
class QueuedUnreadCountTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        login(1000);
        manager_ = IMPrivateDatabaseManageObject::create();
        log_ = manager_->msgLogProxy;
        observe(IMMemMgr::sharedInstance().noReadedCount,
                [this](const int64_t&, const int64_t& count) { given_.push_back(count); });
    }

    std::shared_ptr<IMDBMsgLogObject> row(const std::string& uid, const std::string& msgid, bool received,
                                          bool read) {
        auto r = std::make_shared<IMDBMsgLogObject>();
        r->uid = uid;
        r->msgid = msgid;
        r->content = "<msg>" + msgid + "</msg>";
        r->isrecrived = received;
        r->isreaded = read;
        r->msg_timestamp = 1'700'000'000 + static_cast<int32_t>(++stored_);
        return r;
    }

    // Stores through the queue and returns the count the user state was given for it.
    int64_t storeQueued(std::shared_ptr<IMDBMsgLogObject> r, bool plain = true, bool* ok = nullptr) {
        const size_t before = given_.size();
        std::promise<bool> done;
        auto finish = [&](bool result) { done.set_value(result); };
        if (plain) {
            log_->addMsgAsync(std::move(r), finish);
        } else {
            log_->addMsgLogAsync(std::move(r), finish);
        }
        bool result = done.get_future().get();
        if (ok) *ok = result;
        EXPECT_TRUE(waitFor([&] { return given_.size() > before; }));
        return given_.empty() ? -1 : given_.back();
    }

    // Runs a statement on the database queue's connection.
    bool onQueue(const std::string& sql) {
        std::promise<bool> done;
        log_->executeAsyncUpdateBlock(sql, std::nullopt, [&](bool ok, SqliteResultSet*, SqliteDatabase*) {
            done.set_value(ok);
        });
        return done.get_future().get();
    }

    // Stores through the queue; the count given must be the one in the file afterwards.
    void expectTrueCount(std::shared_ptr<IMDBMsgLogObject> r, bool plain = true) {
        const int64_t given = storeQueued(std::move(r), plain);
        EXPECT_EQ(given, unreadInFile());
    }

    int64_t unreadOnQueue() {
        std::promise<int64_t> count;
        log_->executeAsyncQuery(UnreadCountCache::kCountSql, [&](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
            count.set_value(ok && rs && rs->next() ? rs->longLongIntForColumnIndex(0) : -1);
        });
        return count.get_future().get();
    }

    int64_t unreadInFile() {
        SqliteDatabase db(documentsFile("1000"));
        db.open();
        auto rs = db.executeQuery("select count(*) from cloudMsgLog where isreaded = 0 and isrecrived = 1");
        return rs && rs->next() ? rs->longLongIntForColumnIndex(0) : -1;
    }

    std::shared_ptr<IMPrivateDatabaseManageObject> manager_;
    std::shared_ptr<IMDBMsgLogTableProxy> log_;
    std::vector<int64_t> given_;
    int stored_ = 0;
};

TEST_F(QueuedUnreadCountTest, FollowsTheTableThroughEveryKindOfChange) {
    int n = 0;
    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"nothing between stores", [] {}},
        {"read on the main thread's connection", [&] { ASSERT_TRUE(log_->updateMsgReaded(1, "7")); }},
        {"a conversation deleted on the main thread", [&] { ASSERT_TRUE(log_->deleteLogWithUid("8")); }},
        {"read on the queue's connection", [&] { ASSERT_TRUE(onQueue("UPDATE cloudMsgLog SET isreaded = 1 WHERE uid = '9'")); }},
        {"unread again on the queue's connection", [&] { ASSERT_TRUE(onQueue("UPDATE cloudMsgLog SET isreaded = 0")); }},
        {"the whole log emptied at once", [&] { ASSERT_TRUE(onQueue("DELETE FROM cloudMsgLog")); }},
        {"a contact written on the queue's connection",
         [&] { ASSERT_TRUE(onQueue("INSERT OR REPLACE INTO contacts (uid, account) VALUES ('7', 'x')")); }},
        {"a duplicate refused", [&] {
             bool ok = true;
             auto r = row("7", "dup", true, false);
             storeQueued(r);
             storeQueued(r, true, &ok);
             EXPECT_FALSE(ok);
         }},
        {"a stored row made unread again by a restore", [&] {
             storeQueued(row("9", "restored", true, true));
             expectTrueCount(row("9", "restored", true, false), false);
         }},
        {"the log dropped and made again on the main thread's connection", [&] {
             ASSERT_TRUE(onQueue("DROP TABLE cloudMsgLog"));
             ASSERT_TRUE(log_->createMsgLogTable());
         }},
        {"the log dropped and made again on the queue's connection", [&] {
             ASSERT_TRUE(onQueue("DROP TABLE cloudMsgLog"));
             ASSERT_TRUE(onQueue(std::string("CREATE TABLE cloudMsgLog") + kLogColumns));
         }},
        {"a temporary log in front of the real one", [&] {
             ASSERT_TRUE(onQueue(std::string("CREATE TEMP TABLE cloudMsgLog") + kLogColumns));
             const int64_t given = storeQueued(row("7", "t" + std::to_string(++n), true, false));
             EXPECT_EQ(given, unreadOnQueue());
             EXPECT_EQ(given, 1);
             ASSERT_TRUE(onQueue("DROP TABLE temp.cloudMsgLog"));
         }},
        {"the queue's connection closed by a caller and opened again", [&] {
             std::promise<void> closed;
             log_->executeAsyncQuery("SELECT 1", [&](bool, SqliteResultSet*, SqliteDatabase* conn) {
                 log_->noReadedCountWith(*conn);  // closes the connection it is given
                 closed.set_value();
             });
             closed.get_future().get();
             // Exactly one unread row goes on the new connection before the next store.
             ASSERT_TRUE(onQueue("DELETE FROM cloudMsgLog WHERE msgid = 'a" + std::to_string(n - 2) + "'"));
         }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        // Received unread, received read, sent, in three conversations.
        for (int i = 0; i < 3; ++i) {
            const std::string uid = std::to_string(7 + i);
            expectTrueCount(row(uid, "a" + std::to_string(++n), true, false));
            expectTrueCount(row(uid, "b" + std::to_string(++n), true, true));
            expectTrueCount(row(uid, "c" + std::to_string(++n), false, false));
        }
        change.apply();
        expectTrueCount(row("7", "d" + std::to_string(++n), true, false));
    }
}

TEST_F(QueuedUnreadCountTest, RolledBackStoresAreNotCounted) {
    EXPECT_EQ(storeQueued(row("7", "m1", true, false)), 1);
    ASSERT_TRUE(onQueue("BEGIN"));
    EXPECT_EQ(storeQueued(row("7", "m2", true, false)), 2);  // seen inside the transaction
    EXPECT_EQ(storeQueued(row("7", "m3", true, false)), 3);
    ASSERT_TRUE(onQueue("ROLLBACK"));
    EXPECT_EQ(storeQueued(row("7", "m4", true, false)), 2);
    EXPECT_EQ(unreadInFile(), 2);

    ASSERT_TRUE(onQueue("SAVEPOINT s"));
    EXPECT_EQ(storeQueued(row("7", "m5", true, false)), 3);
    ASSERT_TRUE(onQueue("ROLLBACK TO s"));
    ASSERT_TRUE(onQueue("RELEASE s"));
    EXPECT_EQ(storeQueued(row("7", "m6", true, false)), 3);
    EXPECT_EQ(unreadInFile(), 3);
}

TEST_F(QueuedUnreadCountTest, AnotherManagerOnTheSameFileIsSeen) {
    // The conversation list keeps a manager of its own: its queue is another connection.
    auto other = IMPrivateDatabaseManageObject::create();
    EXPECT_EQ(storeQueued(row("7", "m1", true, false)), 1);
    EXPECT_EQ(storeQueued(row("7", "m2", true, false)), 2);
    std::promise<bool> done;
    const size_t before = given_.size();
    other->msgLogProxy->addMsgAsync(row("8", "x1", true, false), [&](bool ok) { done.set_value(ok); });
    ASSERT_TRUE(done.get_future().get());
    ASSERT_TRUE(waitFor([&] { return given_.size() > before; }));  // the other manager's own refresh
    EXPECT_EQ(given_.back(), 3);
    EXPECT_EQ(storeQueued(row("7", "m3", true, false)), 4);
    other.reset();
}

TEST_F(QueuedUnreadCountTest, AReopenedQueueConnectionCountsAgain) {
    // The queue's connection saw the tables made by the main thread's connection: one change
    // by another connection since it opened.
    EXPECT_EQ(storeQueued(row("7", "m1", true, false)), 1);
    std::promise<void> closed;
    log_->executeAsyncQuery("SELECT 1", [&](bool, SqliteResultSet*, SqliteDatabase* conn) {
        log_->getLastMsgLogWith(*conn);  // closes the connection it is given
        closed.set_value();
    });
    closed.get_future().get();
    // The new connection goes through the same: one row of the log changes on it, and one
    // change comes from another connection. Only its being a new connection tells them apart.
    ASSERT_TRUE(onQueue("DELETE FROM cloudMsgLog WHERE msgid = 'm1'"));
    IMDataBaseContactObject contact;
    contact.uid = "7";
    contact.time_contacts = 1'700'000'000;
    ASSERT_TRUE(manager_->contactsProxy->addContactUser(contact));
    EXPECT_EQ(storeQueued(row("7", "m2", true, false)), 1);
    EXPECT_EQ(unreadInFile(), 1);
}
