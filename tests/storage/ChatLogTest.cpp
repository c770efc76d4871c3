/*
 * Checks the chat log table of one logged-in user: storing, updating, paging, trimming and the
 * queued variants of these calls. Rows go in through the log proxy and are read back through it,
 * or by direct SQL where a column needs checking by itself. Writes also refresh the unread count
 * and the newest message in IMMemMgr, which several tests watch. Synchronous calls have refreshed
 * these by the time they return, while queued ones complete on a worker and refresh them later on
 * the main loop.
 */
#include "StorageFixture.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"

#include <atomic>
#include <future>
#include <thread>

class ChatLogTest : public StorageTest {
protected:
    void SetUp() override {
        StorageTest::SetUp();
        // The user has to be logged in before the manager is created: the database is the user's
        // own, and sqlInt() opens it under the same uid.
        login(1000);
        manager_ = IMPrivateDatabaseManageObject::create();
        log_ = manager_->msgLogProxy;
    }

    // Builds a row with the values the table requires. The send state, read flag and post id keep
    // the model's defaults unless a test sets them.
    static IMDBMsgLogObject row(const std::string& uid, const std::string& msgid, int32_t time, bool received = true) {
        IMDBMsgLogObject r;
        r.uid = uid;
        r.msgid = msgid;
        r.content = "<msg>" + msgid + "</msg>";
        r.isrecrived = received;
        r.msg_timestamp = time;
        return r;
    }

    // Opens a connection of its own, so the result does not pass through the proxy. It gives -1
    // when the query fails or finds no row, which keeps a failure from looking like a stored 0.
    int sqlInt(const std::string& sql) {
        SqliteDatabase db(documentsFile("1000"));
        db.open();
        auto rs = db.executeQuery(sql);
        return rs && rs->next() ? static_cast<int>(rs->longLongIntForColumnIndex(0)) : -1;
    }

    std::shared_ptr<IMPrivateDatabaseManageObject> manager_;
    std::shared_ptr<IMDBMsgLogTableProxy> log_;
};

// addMsg() is a plain insert and fails on a row that exists, while addMsgLog() accepts it and
// leaves the count at 1. The direction is part of a row's identity, so a received and a sent "m1"
// count as 2.
TEST_F(ChatLogTest, PlainInsertRefusesADuplicateWhileUpsertAccepts) {
    auto r = row("7", "m1", 1'700'000'001);
    EXPECT_TRUE(log_->addMsg(r));
    EXPECT_FALSE(log_->addMsg(r));
    EXPECT_TRUE(log_->addMsgLog(r));
    EXPECT_TRUE(log_->addMsgLog(r));
    EXPECT_EQ(log_->msgCount("7"), 1);
    // The same id in the other direction is a row of its own.
    auto sent = row("7", "m1", 1'700'000'001, false);
    EXPECT_TRUE(log_->addMsg(sent));
    EXPECT_EQ(log_->msgCount("7"), 2);
}

TEST_F(ChatLogTest, RestoringARowKeepsItsSendAndPostState) {
    auto r = row("7", "m1", 1'700'000'001, false);
    r.postid = "p9";
    ASSERT_TRUE(log_->addMsgLog(r));
    ASSERT_TRUE(log_->updateMsgSendStatus(1, "m1"));
    ASSERT_TRUE(log_->updateMsgPostStatus(3, "7"));
    // r still carries its own default states, not the 1 and 3 set in the table. If storing again
    // wrote the whole row, both updates would be lost.
    r.content = "<msg>edited</msg>";
    ASSERT_TRUE(log_->addMsgLog(r));
    EXPECT_EQ(sqlInt("SELECT send_status FROM cloudMsgLog"), 1);
    EXPECT_EQ(sqlInt("SELECT post_status FROM cloudMsgLog"), 3);
    EXPECT_TRUE(log_->selctPostStateWithPostId("p9"));
    // An empty post id stands for no post, so it must not match rows stored without one.
    EXPECT_FALSE(log_->selctPostStateWithPostId(""));
}

// A message the user sends is stored failed until acknowledged; storing it again never moves
// that state, only its own update does.
TEST_F(ChatLogTest, ANewRowTakesItsSendStateAndStoringAgainKeepsTheStoredOne) {
    auto r = row("7", "m1", 1'700'000'001, false);
    r.send_status = 1;
    ASSERT_TRUE(log_->addMsgLog(r));
    EXPECT_EQ(sqlInt("SELECT send_status FROM cloudMsgLog WHERE msgid = 'm1'"), 1);
    // The stored state is 1 and the row now says 0; further down the stored state is 0 and the row
    // says 1. Trying both directions rules out a merge that merely keeps the larger or the smaller
    // value.
    r.send_status = 0;
    ASSERT_TRUE(log_->addMsgLog(r));
    EXPECT_EQ(sqlInt("SELECT send_status FROM cloudMsgLog WHERE msgid = 'm1'"), 1);
    ASSERT_TRUE(log_->updateMsgSendStatus(0, "m1"));
    r.send_status = 1;
    ASSERT_TRUE(log_->addMsgLog(r));
    EXPECT_EQ(sqlInt("SELECT send_status FROM cloudMsgLog WHERE msgid = 'm1'"), 0);
    // A received row keeps the default.
    auto received = row("7", "m2", 1'700'000'002, true);
    ASSERT_TRUE(log_->addMsg(received));
    EXPECT_EQ(sqlInt("SELECT send_status FROM cloudMsgLog WHERE msgid = 'm2'"), 0);
}

TEST_F(ChatLogTest, RestoringWithoutAPostIdKeepsTheStoredOneAndANewOneReplacesIt) {
    auto r = row("7", "m1", 1'700'000'001, false);
    r.postid = "p9";
    ASSERT_TRUE(log_->addMsgLog(r));
    // The same check runs through both storing methods by member pointer, since each has to keep
    // "p9" when the new row brings an empty post id.
    for (auto store : {&IMDBMsgLogTableProxy::addMsgLog, &IMDBMsgLogTableProxy::storeMsgLog}) {
        r.postid = "";
        ASSERT_TRUE(((*log_).*store)(r));
        // value_or turns a missing list into an empty one, so losing the post id fails the
        // comparison instead of dereferencing an empty optional.
        EXPECT_EQ(log_->msgPostIDArr("7").value_or(std::vector<std::string>{}), std::vector<std::string>{"p9"});
    }
    r.postid = "p10";
    ASSERT_TRUE(log_->addMsgLog(r));
    EXPECT_EQ(log_->msgPostIDArr("7").value_or(std::vector<std::string>{}), std::vector<std::string>{"p10"});
}

// Null and empty are different here: a null content or post id is refused, while an empty post id
// is an ordinary value for a message without a post.
TEST_F(ChatLogTest, RowsWithoutRequiredValuesAreRefused) {
    auto noContent = row("7", "m1", 5);
    noContent.content.reset();
    EXPECT_FALSE(log_->addMsgLog(noContent));
    auto noPost = row("7", "m2", 5);
    noPost.postid.reset();
    EXPECT_FALSE(log_->addMsg(noPost));
    EXPECT_EQ(log_->msgCount("7"), 0);
}

// A time of 0 means "not set". addMsg() fills in the clock's current second on the object passed
// to it, so the caller's row and the stored row agree.
TEST_F(ChatLogTest, MissingTimeBecomesNowOnTheCallersRow) {
    auto r = row("7", "m1", 0);
    ASSERT_TRUE(log_->addMsg(r));
    EXPECT_EQ(r.msg_timestamp, 1'700'000'000);
    auto stored = log_->getLastMsgLog();
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->msg_timestamp, 1'700'000'000);
    // A new row's id is its creation time in milliseconds.
    clock_->setTimeOnly(1'700'000'123.456);
    IMDBMsgLogObject fresh;
    // The clock reads 1,700,000,123.456 seconds: times 1000 that is the id 1700000123456, and
    // without its fraction it is the timestamp 1,700,000,123.
    EXPECT_EQ(*fresh.msgid, "1700000123456");
    EXPECT_EQ(fresh.msg_timestamp, 1'700'000'123);
    EXPECT_EQ(*fresh.postid, "");
}

// A page holds the newest rows strictly older than the given time, listed oldest first; no time
// means start at the newest. With 25 rows and pages of 10 this gives m16 to m25, m6 to m15, then
// m1 to m5.
TEST_F(ChatLogTest, PagingGoesBackOneConversationOldestFirst) {
    for (int i = 1; i <= 25; ++i) {
        auto r = row("7", "m" + std::to_string(i), 1'700'000'000 + i);
        ASSERT_TRUE(log_->addMsg(r));
    }
    // This row is newer than the whole of conversation 7 and would be at the end of the first page
    // if the uid were ignored.
    auto other = row("8", "x", 1'700'000'100);
    ASSERT_TRUE(log_->addMsg(other));

    auto newest = log_->getMsgLogByUid("7", std::nullopt, 10);
    ASSERT_TRUE(newest);
    ASSERT_EQ(newest->size(), 10u);
    EXPECT_EQ(*newest->front()->msgid, "m16");
    EXPECT_EQ(*newest->back()->msgid, "m25");

    // The next page starts from the time of the oldest row already held. That row is left out, so
    // pages do not overlap.
    auto older = log_->getMsgLogByUid("7", std::to_string(newest->front()->msg_timestamp), 10);
    ASSERT_TRUE(older);
    EXPECT_EQ(*older->front()->msgid, "m6");
    EXPECT_EQ(*older->back()->msgid, "m15");

    auto last = log_->getMsgLogByUid("7", std::to_string(older->front()->msg_timestamp), 10);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->size(), 5u);
    // Nothing is older than m1; the result is then no list at all rather than an empty one, so
    // callers have to test the optional.
    EXPECT_FALSE(log_->getMsgLogByUid("7", std::string("1700000001"), 10));
}

// Paging by time skips other rows that share the boundary second, and getSameMsgLogByUid() is the
// call that finds them. It needs a time: an empty one gives no list.
TEST_F(ChatLogTest, SameSecondRowsAndQueries) {
    for (const char* id : {"a", "b", "c"}) {
        auto r = row("7", id, 1'700'000'050);
        r.postid = std::string(id) == "b" ? "post-b" : "";
        ASSERT_TRUE(log_->addMsg(r));
    }
    auto same = log_->getSameMsgLogByUid("7", std::string("1700000050"));
    ASSERT_TRUE(same);
    EXPECT_EQ(same->size(), 3u);
    EXPECT_FALSE(log_->getSameMsgLogByUid("7", std::string()));
    auto posts = log_->msgPostIDArr("7");
    ASSERT_TRUE(posts);
    // Rows with an empty post id are left out, so of three rows only "b" contributes. A
    // conversation without rows gives no list.
    EXPECT_EQ(*posts, std::vector<std::string>{"post-b"});
    EXPECT_FALSE(log_->msgPostIDArr("8"));
    EXPECT_TRUE(log_->hasChatLogWithUid("7"));
    // The three rows are received ones, so the conversation has a log but no sent message.
    EXPECT_FALSE(log_->hasSendMsgWithUid("7"));
    EXPECT_TRUE(log_->isExistsMsg("7", "a", true));
    EXPECT_FALSE(log_->isExistsMsg("7", "a", false));
}

TEST_F(ChatLogTest, UnreadCountAndNewestFollowTheTable) {
    auto& mem = IMMemMgr::sharedInstance();
    for (int i = 0; i < 3; ++i) {
        auto r = row("7", "in" + std::to_string(i), 1'700'000'010 + i);
        ASSERT_TRUE(log_->addMsg(r));
    }
    // A sent message does not count as unread but can be the newest one. The unread total is 3
    // from conversation 7 plus 1 from conversation 8.
    auto mine = row("7", "out", 1'700'000'020, false);
    ASSERT_TRUE(log_->addMsg(mine));
    // Stored last but with the earliest time, so "out" stays the newest message only if time
    // decides and not the order of storing.
    auto other = row("8", "in", 1'700'000'005);
    ASSERT_TRUE(log_->addMsg(other));
    EXPECT_EQ(mem.noReadedCount.get(), 4);
    ASSERT_NE(mem.lastMsgLogObj.get(), nullptr);
    EXPECT_EQ(*mem.lastMsgLogObj.get()->msgid, "out");

    int notified = 0;
    observe(mem.noReadedCount, [&](const int64_t&, const int64_t&) { ++notified; });
    EXPECT_TRUE(log_->updateMsgReaded(1, "7"));
    // Marking conversation 7 as read takes its 3 messages off the 4 and leaves the one from
    // conversation 8. Observers hear of it once, not once per row.
    EXPECT_EQ(mem.noReadedCount.get(), 1);
    EXPECT_EQ(notified, 1);

    // Deleting a conversation refreshes both values.
    EXPECT_TRUE(log_->deleteLogWithUid("7"));
    // Conversation 7 was already read, so the count stays at 1, but its "out" was the newest
    // message and conversation 8 now supplies that.
    EXPECT_EQ(mem.noReadedCount.get(), 1);
    EXPECT_EQ(*mem.lastMsgLogObj.get()->uid, "8");
    EXPECT_TRUE(log_->deleteLogWithUid("8"));
    EXPECT_EQ(mem.noReadedCount.get(), 0);
    // With the table empty the newest message becomes null, so readers have to check it.
    EXPECT_EQ(mem.lastMsgLogObj.get(), nullptr);
    EXPECT_EQ(log_->getLastMsgLog(), nullptr);
}

TEST_F(ChatLogTest, KeepingTheNewestThirtyTrimsByTime) {
    // Stored newest first, so arrival order and time order disagree.
    for (int i = 40; i >= 1; --i) {
        auto r = row("7", "m" + std::to_string(i), 1'700'000'000 + i);
        ASSERT_TRUE(log_->addMsg(r));
    }
    auto kept = log_->msgLogArr("7");
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 30u);
    // Of 40 rows the oldest 10 go, leaving m11 to m40. Trimming by arrival would have kept m30
    // down to m1, the last 30 stored.
    EXPECT_EQ(*kept->front()->msgid, "m11");
    EXPECT_EQ(*kept->back()->msgid, "m40");
    // The table itself has been cut to 30 rows, not just the returned list.
    EXPECT_EQ(log_->msgCount("7"), 30);
}

// Only the uid, message id, content, direction, send state and read flag survive the round trip.
// The time 9 set here comes back as 0, so an archived row cannot replace the stored one.
TEST_F(ChatLogTest, KeyedCodingKeepsItsSixKeys) {
    auto r = row("7", "m1", 9);
    r.send_status = 1;
    r.isreaded = true;
    auto back = IMDBMsgLogObject::initWithCoder(r.encodeWithCoder());
    EXPECT_EQ(back.uid, r.uid);
    EXPECT_EQ(back.msgid, r.msgid);
    EXPECT_EQ(back.content, r.content);
    EXPECT_TRUE(back.isrecrived);
    EXPECT_EQ(back.send_status, 1);
    EXPECT_TRUE(back.isreaded);
    EXPECT_FALSE(back.postid);  // not archived, and decoding runs no defaults
    EXPECT_EQ(back.msg_timestamp, 0);
}

TEST_F(ChatLogTest, QueuedStoreCompletesOnTheWorkerAndUpdatesTheUserStateOnTheMainLoop) {
    auto& mem = IMMemMgr::sharedInstance();
    std::promise<std::pair<bool, bool>> done;
    const auto mainThread = std::this_thread::get_id();
    auto r = std::make_shared<IMDBMsgLogObject>(row("7", "q1", 1'700'000'001));
    log_->addMsgAsync(r, [&](bool ok) { done.set_value({ok, std::this_thread::get_id() != mainThread}); });
    // Blocks the main thread until the completion runs. This works because the completion comes
    // from the worker; one posted to the main loop would wait for this very thread.
    auto [ok, onWorker] = done.get_future().get();
    EXPECT_TRUE(ok);
    EXPECT_TRUE(onWorker);

    const auto mainId = std::this_thread::get_id();
    // Shared: the later queued stores notify again after this body has returned.
    auto observedOnMain = std::make_shared<bool>(false);
    // Registered before the loop is pumped again, so the observer is in place when the count
    // changes.
    observe(mem.noReadedCount, [observedOnMain, mainId](const int64_t&, const int64_t&) {
        *observedOnMain = std::this_thread::get_id() == mainId;
    });
    // waitFor() runs the main loop, which the queued refresh needs in order to happen. The newest
    // message has a wait of its own, so the test does not depend on which value is set first.
    ASSERT_TRUE(waitFor([&] { return mem.noReadedCount.get() == 1; }));
    EXPECT_TRUE(*observedOnMain);
    ASSERT_TRUE(waitFor([&] { return mem.lastMsgLogObj.get() != nullptr; }));
    EXPECT_EQ(*mem.lastMsgLogObj.get()->msgid, "q1");

    // A duplicate through the queue fails; a missing content completes at once with failure.
    std::promise<bool> dup;
    log_->addMsgAsync(r, [&](bool ok2) { dup.set_value(ok2); });
    EXPECT_FALSE(dup.get_future().get());
    // A new object has no content, so it is refused before being queued. The completion runs
    // inside the call itself, which is why calls is already 1 without any wait.
    auto empty = std::make_shared<IMDBMsgLogObject>();
    int calls = 0;
    log_->addMsgLogAsync(empty, [&](bool ok3) {
        ++calls;
        EXPECT_FALSE(ok3);
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(ChatLogTest, QueuedReadsMatchTheSynchronousOnes) {
    for (int i = 1; i <= 12; ++i) {
        auto r = row("7", "m" + std::to_string(i), 1'700'000'000 + i);
        r.postid = i == 3 ? "p3" : "";
        ASSERT_TRUE(log_->addMsg(r));
    }
    std::promise<std::optional<MsgLogRows>> page;
    // The time is that of m11, which is itself left out along with m12, so a page of 5 holds m6 to
    // m10, oldest first as in the synchronous call.
    log_->getMsgLogAsyncByUid("7", std::string("1700000011"), 5, [&](bool ok, std::optional<MsgLogRows> rows) {
        EXPECT_TRUE(ok);
        page.set_value(std::move(rows));
    });
    auto rows = page.get_future().get();
    ASSERT_TRUE(rows);
    EXPECT_EQ(*rows->front()->msgid, "m6");
    EXPECT_EQ(*rows->back()->msgid, "m10");

    std::promise<bool> exists;
    log_->isExistsMsgAsync("7", "m4", true, [&](bool found) { exists.set_value(found); });
    EXPECT_TRUE(exists.get_future().get());

    std::promise<std::optional<std::vector<std::string>>> posts;
    log_->msgPostIDArrAsync("7", [&](bool, std::optional<std::vector<std::string>> ids) { posts.set_value(ids); });
    auto ids = posts.get_future().get();
    ASSERT_TRUE(ids);
    EXPECT_EQ(ids->front(), "p3");

    int sameCalls = 0;
    // Without a time there is nothing to query: the completion runs before the call returns, with
    // false and no rows.
    log_->getSameMsgLogAsyncByUid("7", std::nullopt, [&](bool ok, std::optional<MsgLogRows> r) {
        ++sameCalls;
        EXPECT_FALSE(ok);
        EXPECT_FALSE(r);
    });
    EXPECT_EQ(sameCalls, 1);
}

// A second thread writing through the same handle (which opens and closes it around each of
// its updates) must never make a read that spans an open and a query come back empty.
TEST_F(ChatLogTest, ReadsThatOpenThenQueryHoldTheHandleWhileAnotherThreadWrites) {
    // The contact gives lastContact() and lastNoreadContact() something to find, so a null from
    // either in the loop below means a failed read.
    auto contacts = manager_->contactsProxy;
    IMDataBaseContactObject contact;
    contact.uid = "7";
    contact.account = "seven";
    contact.subTitle = "";
    contact.time_contacts = 1'700'000'000;
    ASSERT_TRUE(contacts->addContactUser(contact));
    auto& mem = IMMemMgr::sharedInstance();

    std::atomic<bool> stop{false};
    // No row has the message id "none", so these updates change no data and the expected counts
    // stay exact. Their effect is to open and close the shared handle while the main thread reads.
    // The thread holds its own reference to the proxy.
    std::thread writer([&, log = log_] {
        for (int i = 0; !stop; ++i)
            log->excuteUpdateSqlWithArrParameter("UPDATE cloudMsgLog set send_status = ? WHERE msgid = ?",
                                                 fd::Value::array({i % 2, "none"}));
    });
    int wrong = 0;
    for (int i = 0; i < 600; ++i) {
        auto r = row("7", "in" + std::to_string(i), 1'700'000'010 + i);
        ASSERT_TRUE(log_->addMsgLog(r));
        // After round i there are i + 1 unread messages. The value in memory, the direct count,
        // the newest message and the contact queries are separate reads, and each has to hold up
        // against the writer.
        if (mem.noReadedCount.get() != i + 1 || !mem.lastMsgLogObj.get()) ++wrong;
        if (log_->noReadedCount() != i + 1) ++wrong;
        if (!log_->getLastMsgLog()) ++wrong;
        if (!contacts->lastContact() || !contacts->lastNoreadContact()) ++wrong;
    }
    // The writer is still running, so the refresh after a delete is tried under the same
    // conditions.
    EXPECT_TRUE(log_->deleteLogWithUid("7"));
    if (mem.noReadedCount.get() != 0) ++wrong;
    // Must be set before the join, because the writer's loop ends only on this flag.
    stop = true;
    writer.join();
    EXPECT_EQ(wrong, 0);
}
