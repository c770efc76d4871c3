/*
 * Measures what storing and reading chat messages costs through the database manager's proxies:
 * queued stores against plain SQLite, the making of a new user's file, and paging through a long
 * conversation. Each part points the process-wide AppFolders at a fresh temporary home and sets
 * the user id in IMMemMgr before it creates a manager, and that order must be kept. Queued work
 * finishes in callbacks, and the benchmark thread blocks on a condition variable until they have
 * run. Each benchmark checks its results and ends through bench::fail when they are wrong.
 */
#include "bench/support/Bench.h"
#include "bench/support/Timings.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/chat/IMContactsTableProxy.h"
#include "storage/tables/chat/IMDBMsgLogTableProxy.h"
#include "storage/tables/VisitorName.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <string>

namespace {

// A smoke run stores and pages through fewer rows.
const int kRows = bench::smokeOr(500, 10000);
// Both values of kRows exceed this, so every run has first-time and repeat senders: 10,000 rows
// give each sender 200 messages, a smoke run's 500 give 10.
constexpr int kSenders = 50;
const int kConversationRows = bench::smokeOr(2000, 100000);

// The stamp a page starts from: in the middle of the conversation, a bit further each time.
std::string pageStamp(int i) {
    // The product is taken before the remainder. With 100,000 rows, i = 3 gives 1600050111; with a
    // smoke run's 2,000, i = 30 gives 1110 % 1000 = 110, so 1600001110. The remainder keeps the
    // stamp among the stored ones, with at least half the conversation older than it.
    return std::to_string(1'600'000'000 + kConversationRows / 2 + (i % 1000) * 37 % (kConversationRows / 2));
}

// The same tag gives the same path within a process, so each call wipes what the previous one left
// there. It also redirects the shared AppFolders, so the last call decides where later managers
// work; the defaults are reloaded after the switch, not before.
std::string freshHome(const std::string& tag) {
    auto home = std::filesystem::temp_directory_path() / ("tessel-bench-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    fd::AppFolders::shared().setHome(home.string());
    fd::UserDefaults::standard().reload();
    return home.string();
}

std::string content(int i) { return "<msg><type>1</type><content>incoming message number " + std::to_string(i) + "</content></msg>"; }

// The same rows straight into SQLite: one connection, prepared statements, the same tables,
// indexes and journal, one autocommitted statement per row as the queue runs them (an insert for
// a new contact, an update of time and subtitle for a known one); only the writes, none of the
// reads the proxies make around each store. Returns the seconds it took.
double rawSeconds() {
    const std::string home = freshHome("raw");
    sqlite3* db = nullptr;
    sqlite3_open((home + "/raw.db").c_str(), &db);
    sqlite3_exec(db,
                 "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                 "CREATE TABLE contacts(uid TEXT PRIMARY KEY,tid INTEGER,account TEXT,nickname TEXT,validated INTEGER,"
                 "monicker TEXT,timestamp_friend INTEGER,time_contacts NUMBER,subtitle TEXT,reserve1 TEXT,reserve2 TEXT,"
                 "reserve3 TEXT,reserve4 TEXT,reserve5 TEXT);"
                 "CREATE TABLE cloudMsgLog(uid TEXT,msgid TEXT,content TEXT,isrecrived BOOLEAN,islocalmsg BOOLEAN,"
                 "send_status INTEGER DEFAULT (0),isreaded BOOLEAN DEFAULT (0),postid TEXT,post_status INTEGER DEFAULT "
                 "(0),time_stamp TEXT,reserve1 TEXT,reserve2 TEXT,reserve3 TEXT,PRIMARY KEY(uid, msgid, isrecrived));"
                 // The chat log's own indexes, so both sides write the same file layout.
                 "CREATE INDEX cloudMsgLog_uid_time ON cloudMsgLog(uid, time_stamp);"
                 "CREATE INDEX cloudMsgLog_time ON cloudMsgLog(time_stamp);"
                 "CREATE INDEX cloudMsgLog_unread ON cloudMsgLog(isreaded, isrecrived);"
                 "CREATE INDEX cloudMsgLog_uid_unread ON cloudMsgLog(uid, isreaded, isrecrived);",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* newContact = nullptr;
    sqlite3_stmt* knownContact = nullptr;
    sqlite3_stmt* message = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO contacts (uid, account, time_contacts, subtitle) VALUES (?, ?, ?, ?)", -1,
                       &newContact, nullptr);
    sqlite3_prepare_v2(db, "UPDATE contacts SET time_contacts = ?, subtitle = ? WHERE uid = ?", -1, &knownContact,
                       nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO cloudMsgLog ( uid, msgid, content, isrecrived, islocalmsg, isreaded, postid, "
                       "time_stamp) VALUES ( ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &message, nullptr);
    // The clock starts once the tables and statements exist and stops before they are released, so
    // only building, binding and stepping the rows count.
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRows; ++i) {
        const std::string uid = std::to_string(100000 + i % kSenders);
        const std::string msgid = std::to_string(i);
        const std::string text = content(i);
        const std::string stamp = std::to_string(1'700'000'000 + i);
        // Uids cycle through 100000 to 100049, so exactly the first 50 rows meet a new contact.
        // Row 73 maps to uid 100023, inserted at row 23, and takes the update.
        if (i < kSenders) {
            const std::string account = visitorName(uid);
            // SQLITE_TRANSIENT makes SQLite copy the text, because these strings die with the pass
            // while the bindings outlive it. The empty literals last for the whole program, so
            // SQLITE_STATIC is enough for them.
            sqlite3_bind_text(newContact, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(newContact, 2, account.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(newContact, 3, 1'700'000'000.0 + i);
            sqlite3_bind_text(newContact, 4, "", -1, SQLITE_STATIC);
            sqlite3_step(newContact);
            // A stepped statement has to be reset before it accepts new bindings.
            sqlite3_reset(newContact);
        } else {
            sqlite3_bind_double(knownContact, 1, 1'700'000'000.0 + i);
            sqlite3_bind_text(knownContact, 2, "", -1, SQLITE_STATIC);
            sqlite3_bind_text(knownContact, 3, uid.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(knownContact);
            sqlite3_reset(knownContact);
        }
        sqlite3_bind_text(message, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(message, 2, msgid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(message, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(message, 4, 1);
        sqlite3_bind_int(message, 5, 0);
        sqlite3_bind_int(message, 6, 0);
        sqlite3_bind_text(message, 7, "", -1, SQLITE_STATIC);
        sqlite3_bind_text(message, 8, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(message);
        sqlite3_reset(message);
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // Statements are finalized first, since sqlite3_close refuses a connection that still has
    // some.
    sqlite3_finalize(newContact);
    sqlite3_finalize(knownContact);
    sqlite3_finalize(message);
    sqlite3_close(db);
    std::filesystem::remove_all(home);
    return seconds;
}

// Incoming messages as the notify proxy stores them: the sender's contact first, through the
// queue, then the message once that succeeded. The raw run of the same rows is timed in every
// iteration too, right before the queued one, so both see the same machine load.
void BM_QueuedIncomingRowsWithContacts(benchmark::State& state) {
    fd::RunLoop::main();
    double rawTotal = 0;
    double proxyTotal = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // rawSeconds() points AppFolders at its own home and then deletes it, so the queued home
        // must be set after this call and before create().
        rawTotal += rawSeconds();
        const std::string home = freshHome("queued");
        IMMemMgr::sharedInstance().uid.set(1);
        auto manager = IMPrivateDatabaseManageObject::create();
        std::mutex mutex;
        std::condition_variable cv;
        int done = 0;
        std::atomic<int> failures{0};
        state.ResumeTiming();

        auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kRows; ++i) {
            auto contact = std::make_shared<IMDataBaseContactObject>();
            contact->uid = std::to_string(100000 + i % kSenders);
            contact->time_contacts = 1'700'000'000.0 + i;
            auto row = std::make_shared<IMDBMsgLogObject>();
            row->uid = contact->uid;
            row->msgid = std::to_string(i);
            row->content = content(i);
            row->isrecrived = true;
            row->msg_timestamp = 1'700'000'000 + i;
            // Called once per row on either path, so the count reaches kRows even when stores
            // fail. It refers to this iteration's locals, which stay alive because the wait below
            // lasts until the final call.
            auto finish = [&](bool ok) {
                if (!ok) ++failures;
                std::lock_guard lock(mutex);
                if (++done == kRows) cv.notify_one();
            };
            // A weak pointer keeps waiting callbacks from prolonging the proxy's life. If it is
            // gone by then, the row counts as failed.
            std::weak_ptr<IMDBMsgLogTableProxy> log = manager->msgLogProxy;
            manager->contactsProxy->addContactUserAsync(contact, [log, row, finish](bool ok) {
                auto proxy = log.lock();
                if (!ok || !proxy) return finish(false);
                proxy->addMsgAsync(row, finish);
            });
        }
        {
            std::unique_lock lock(mutex);
            // Nothing here runs the main loop during the wait, so the callbacks must arrive on
            // another thread. Updates posted to the main loop stay pending until runUntil below,
            // outside the measured time.
            cv.wait(lock, [&] { return done == kRows; });
        }
        proxyTotal += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

        state.PauseTiming();
        if (failures.load() != 0) {
            bench::fail(state, "a queued store failed");
            break;
        }
        // The user-state updates posted to the main loop. Stores run in any order, but only the
        // refresh after the last one sees every row unread.
        auto& mem = IMMemMgr::sharedInstance();
        const bool settled = fd::RunLoop::main().runUntil([&] { return mem.noReadedCount.get() == kRows; }, 10);
        auto last = mem.lastMsgLogObj.get();
        const bool newest = last && last->msgid == std::to_string(kRows - 1);
        manager.reset();
        // Runs what is still posted before the shared user state is cleared, so a late update
        // cannot land in the next iteration's state.
        fd::RunLoop::main().runUntilIdle();
        if (!settled || !newest) {
            bench::fail(state, "the user state does not match the stored rows");
            break;
        }
        // A leftover count of kRows would satisfy the next iteration's check at once, before its
        // own updates had run.
        IMMemMgr::sharedInstance().resetForTesting();
        std::filesystem::remove_all(home);
        state.ResumeTiming();
    }
    const double rows = static_cast<double>(kRows) * static_cast<double>(state.iterations());
    state.counters["proxy_rows_per_s"] = rows / proxyTotal;
    state.counters["raw_rows_per_s"] = rows / rawTotal;
    // Both totals cover the same rows, so this is also the proxy rate over the raw rate: 1 s raw
    // against 2 s queued gives 0.5.
    state.counters["ratio_to_raw"] = rawTotal / proxyTotal;
}
// Real time is used because the stores finish off this thread, whose CPU time would miss them.
BENCHMARK(BM_QueuedIncomingRowsWithContacts)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5))->UseRealTime();

// A first login's user file: the manager made where no file is yet, which makes the file and
// its fifteen tables (the passport reply does this on the main loop). Each iteration a new user.
void BM_NewUserFile(benchmark::State& state) {
    fd::RunLoop::main();
    const std::string home = freshHome("newuser");
    int64_t uid = 100;
    bench::TimeSpread times;
    for (auto _ : state) {
        // The first user is 101. The id has to change before create(), or the manager would find
        // the file of the previous iteration.
        IMMemMgr::sharedInstance().uid.set(++uid);
        const auto start = std::chrono::steady_clock::now();
        auto manager = IMPrivateDatabaseManageObject::create();
        // Taken before the check, so the spread holds create() alone; the library's own time also
        // includes the check and the loop run below.
        times.add(bench::msSince(start));
        if (!manager->db || !manager->db->open() || !manager->db->tableExists("localuser")) {
            bench::fail(state, "no user file");
            break;
        }
        fd::RunLoop::main().runUntilIdle();
    }
    times.report(state, "");
    std::filesystem::remove_all(home);
}
BENCHMARK(BM_NewUserFile)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20))->UseRealTime();

// One page of 20 rows in the middle of a 100,000-row conversation.
class ConversationFixture : public benchmark::Fixture {
public:
    // The library may call this several times per benchmark, so the conversation is filled only
    // when no manager exists yet.
    void SetUp(const benchmark::State&) override {
        if (manager_) return;
        fd::RunLoop::main();
        home_ = freshHome("paging");
        IMMemMgr::sharedInstance().uid.set(2);
        manager_ = IMPrivateDatabaseManageObject::create();
        // Filling is not what is measured: one transaction on a connection of our own.
        sqlite3* db = nullptr;
        // The manager has already made this file, named after user id 2, with its tables; the
        // insert below relies on that.
        sqlite3_open((fd::AppFolders::shared().documents() + "/2").c_str(), &db);
        // Waits up to 5 seconds for a lock held by the manager's connection instead of failing at
        // once.
        sqlite3_busy_timeout(db, 5000);
        sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(db,
                           "INSERT INTO cloudMsgLog (uid, msgid, content, isrecrived, islocalmsg, isreaded, postid, "
                           "time_stamp) VALUES ('555', ?, ?, 1, 0, 1, '', ?)",
                           -1, &insert, nullptr);
        for (int i = 0; i < kConversationRows; ++i) {
            // Stamps are stored as text, but all have ten digits, so they sort in the same order
            // as the numbers. They share their base with pageStamp().
            const std::string id = std::to_string(i), text = content(i), stamp = std::to_string(1'600'000'000 + i);
            sqlite3_bind_text(insert, 1, id.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 3, stamp.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        // Without the commit, closing the connection would roll back every row.
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }

protected:
    // Static, because each registered benchmark has its own fixture object, yet both read the same
    // conversation.
    static inline std::shared_ptr<IMPrivateDatabaseManageObject> manager_;
    static inline std::string home_;
};

BENCHMARK_DEFINE_F(ConversationFixture, PageOf20Sync)(benchmark::State& state) {
    // Starts at 0 in both paging benchmarks, so they request the same sequence of pages and their
    // times can be compared.
    int i = 0;
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto page = manager_->msgLogProxy->getMsgLogByUid("555", pageStamp(i++), 20);
        times.add(bench::msSince(start));
        if (!page || page->size() != 20) {
            bench::fail(state, "short page");
            break;
        }
        benchmark::DoNotOptimize(page);
    }
    times.report(state, "");
}
BENCHMARK_REGISTER_F(ConversationFixture, PageOf20Sync)->Unit(benchmark::kMicrosecond)->Apply(bench::twiceInSmoke);

BENCHMARK_DEFINE_F(ConversationFixture, PageOf20Queued)(benchmark::State& state) {
    int i = 0;
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::mutex mutex;
        std::condition_variable cv;
        bool finished = false;
        size_t size = 0;
        // The time covers the trip through the queue, the read and the wake-up of this thread.
        manager_->msgLogProxy->getMsgLogAsyncByUid(
            "555", pageStamp(i++), 20, [&](bool, std::optional<MsgLogRows> rows) {
                std::lock_guard lock(mutex);
                // A missing result counts as zero rows and so ends as a short page.
                size = rows ? rows->size() : 0;
                finished = true;
                // Notified under the lock, so the waiting thread cannot leave the iteration and
                // destroy the condition variable during the call.
                cv.notify_one();
            });
        std::unique_lock lock(mutex);
        // If the callback has already run, the flag is set and this returns immediately.
        cv.wait(lock, [&] { return finished; });
        times.add(bench::msSince(start));
        if (size != 20) {
            bench::fail(state, "short page");
            break;
        }
    }
    times.report(state, "");
}
BENCHMARK_REGISTER_F(ConversationFixture, PageOf20Queued)->Unit(benchmark::kMicrosecond)->Apply(bench::twiceInSmoke);

}  // namespace

