/*
 * Times how the message hub turns stored rows into list rows. The data is written first into a
 * temporary home under uid 7, partly through the app's own storage classes and partly by plain
 * SQL. Both benchmarks then drive the one shared hub: clear it, start it, and run the main run
 * loop until the rows arrive or 30 seconds pass. The first times the whole start up to the
 * screen's list, while the second starts the hub once, untimed, and times only the building of
 * chat rows. Each clears the hub at its end, since its state outlives the function.
 */
#include "bench/support/Bench.h"
#include "bench/support/Timings.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "hub/JobMsgChatManager.h"
#include "hub/JobMsgManager.h"
#include "hub/JobMsgViewController.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/managers/JobPrivateDBManager.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/models/JobResumeModel.h"
#include "storage/tables/job/JobDBResumeProxy.h"
#include "widgets/IMUIUtility.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

// Message i belongs to contact i % kContacts, so a full run gives each contact 100 messages.
constexpr int kContacts = 1000;
// A smoke run stores two messages a contact.
const int kMessages = bench::smokeOr(2000, 100000);
constexpr int kResumes = 250;

// 1,000 contacts over 100,000 chat rows and 250 stored resume messages, written once straight
// into the user's file (filling is not what is measured).
void fill() {
    auto home = std::filesystem::temp_directory_path() / ("tessel-bench-hub-" + std::to_string(::getpid()));
    // Starting from an empty folder also lets fill run twice in one process without doubling the
    // rows.
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    fd::AppFolders::shared().setHome(home.string());
    fd::UserDefaults::standard().reload();
    // Must come before the database objects are created: the SQL below opens the file named 7 and
    // creates no tables itself, so contacts and cloudMsgLog have to exist there by then.
    IMMemMgr::sharedInstance().uid.set(7);
    { auto tables = IMPrivateDatabaseManageObject::create(); }
    auto jobs = JobPrivateDBManager::create();
    for (int i = 0; i < kResumes; ++i) {
        auto resume = JobResumeModel::initWithDictionary(fd::Value{{"resumeid", 1000 + i}, {"ruserid", 50000 + i},
                                                                   {"type", 1 + i % 3}, {"name", "求职者" + std::to_string(i)},
                                                                   {"applyposition", "服务员"}, {"sortid", 1765670000000 + i}});
        jobs->jobResumeProxy()->insert_JobResume(resume.get());
    }
    sqlite3* db = nullptr;
    sqlite3_open((fd::AppFolders::shared().documents() + "/7").c_str(), &db);
    // The jobs object is still alive here, so a lock held by another connection is waited for, up
    // to 5 seconds, instead of failing the statement at once.
    sqlite3_busy_timeout(db, 5000);
    // One transaction for all the inserts; without it each of the 101,000 rows would be a commit
    // of its own.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* contact = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO contacts (uid, account, time_contacts, subtitle) VALUES (?, ?, ?, ?)", -1, &contact,
                       nullptr);
    for (int c = 0; c < kContacts; ++c) {
        const std::string uid = std::to_string(100000 + c), account = "访客" + std::to_string(10000000 + c);
        // SQLite copies the text, because a binding outlives sqlite3_reset while these strings end
        // with the loop pass. The subtitle literals live as long as the program and can be bound
        // as SQLITE_STATIC.
        sqlite3_bind_text(contact, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(contact, 2, account.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(contact, 3, 1'700'000'000.0 + c);
        sqlite3_bind_text(contact, 4, c % 2 ? "店长{;}1" : "服务员", -1, SQLITE_STATIC);
        sqlite3_step(contact);
        // A stepped statement has to be reset before it takes new bindings.
        sqlite3_reset(contact);
    }
    sqlite3_finalize(contact);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO cloudMsgLog (uid, msgid, content, isrecrived, islocalmsg, isreaded, postid, "
                       "time_stamp) VALUES (?, ?, ?, 1, 0, ?, '', ?)",
                       -1, &insert, nullptr);
    for (int i = 0; i < kMessages; ++i) {
        // Message 1234 goes to uid 100234 with stamp 1600001234. Stamps rise with i, so the last
        // 1,000 messages are one per contact, and the newest 100 conversations are contacts 900 to
        // 999.
        const std::string uid = std::to_string(100000 + i % kContacts), id = std::to_string(i),
                          text = "<msg n=\"x\"><text c=\"第" + std::to_string(i) + "条消息\"/></msg>",
                          stamp = std::to_string(1'600'000'000 + i);
        sqlite3_bind_text(insert, 1, uid.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 3, text.c_str(), -1, SQLITE_TRANSIENT);
        // Every seventh message, from 0 on, is stored as unread.
        sqlite3_bind_int(insert, 4, i % 7 ? 1 : 0);
        sqlite3_bind_text(insert, 5, stamp.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The screen's list mixes the kinds, so chat rows are told apart by the class name each row
// carries.
size_t chatRowsShown(const JobMsgViewController& screen) {
    size_t n = 0;
    for (const auto& row : screen.listData)
        if (row->dataClassName == JobMsgChatManager::kClassName) ++n;
    return n;
}

}  // namespace

// The hub's start with the stored rows: the resume kind's 250 stored messages and the chat
// kind's 100 newest conversations (of 1,000 contacts over 100,000 messages) built and
// published to the tab screen, as after the login on the connection.
static void BM_FirstPublicationOfChatsAndResumes(benchmark::State& state) {
    fd::RunLoop::main();
    static bool filled = false;
    // The flag belongs to this function alone; the other benchmark has its own and fills a fresh
    // home again.
    if (!filled) fill(), filled = true;
    auto& hub = JobMsgManager::shareMsgManager();
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Clearing first makes each pass a start from nothing, and it is part of the time
        // measured.
        hub.managerClear();
        hub.isAppear = true;
        hub.initData();
        auto screen = hub.viewController();
        std::static_pointer_cast<JobMsgChatManager>(hub.managerNamed(JobMsgChatManager::kClassName))->notifyReceiveMsg();
        // Chat rows alone cannot end the wait: with exactly 100 of them, 300 entries need at least
        // 200 of other kinds, which the 250 resumes can supply.
        bool done = fd::RunLoop::main().runUntil([&] { return chatRowsShown(*screen) == 100 && screen->listData.size() >= 300; }, 30);
        times.add(bench::msSince(start));
        if (!done) {
            bench::fail(state, "no publication");
            break;
        }
    }
    times.report(state, "");
    hub.managerClear();
    IMUIUtility::hideLoading();
}
// Wall time, so that waiting in the run loop counts; CPU time would leave it out.
BENCHMARK(BM_FirstPublicationOfChatsAndResumes)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10))->UseRealTime();

// The chat kind alone: its rows built from the tables and handed to the hub.
static void BM_ChatRowsFrom100kMessages(benchmark::State& state) {
    fd::RunLoop::main();
    static bool filled = false;
    if (!filled) fill(), filled = true;
    auto& hub = JobMsgManager::shareMsgManager();
    hub.managerClear();
    hub.isAppear = true;
    hub.initData();
    auto chats = std::static_pointer_cast<JobMsgChatManager>(hub.managerNamed(JobMsgChatManager::kClassName));
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        bool built = false;
        // Asks for as many conversations as the first benchmark waits for. The sample ends once
        // the callback has run, not when this call returns.
        chats->contactDataItemArrBlock(100, [&](bool, std::optional<JobMsgRows> rows) {
            benchmark::DoNotOptimize(rows);
            built = true;
        });
        const bool done = fd::RunLoop::main().runUntil([&] { return built; }, 30);
        times.add(bench::msSince(start));
        if (!done) {
            bench::fail(state, "no rows built");
            break;
        }
    }
    times.report(state, "");
    hub.managerClear();
}
BENCHMARK(BM_ChatRowsFrom100kMessages)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10))->UseRealTime();
