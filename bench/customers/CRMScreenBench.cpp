// The customer tab's cards segment with 5,000 stored cards: reading them from the user's file
// and showing the list (target under 50 ms).
#include "customers/crm/IMCRMViewController.h"
#include "foundation/AppFolders.h"
#include "foundation/RunLoop.h"
#include "foundation/UserDefaults.h"
#include "services/AddressBook.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "ui/Driver.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"
#include "widgets/IMUIUtility.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

constexpr int kCards = 5000;

// Written once straight into the user's file (filling is not what is measured).
void fillCards() {
    auto home = std::filesystem::temp_directory_path() / ("tessel-bench-crm-" + std::to_string(::getpid()));
    std::filesystem::remove_all(home);
    std::filesystem::create_directories(home);
    fd::AppFolders::shared().setHome(home.string());
    fd::UserDefaults::standard().reload();
    IMMemMgr::sharedInstance().uid.set(9);
    { auto tables = IMPrivateDatabaseManageObject::create(); }
    sqlite3* db = nullptr;
    sqlite3_open((fd::AppFolders::shared().documents() + "/9").c_str(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO customers (tel, source, demand, name, timestamp) VALUES (?, ?, ?, ?, ?)", -1,
                       &insert, nullptr);
    for (int i = 0; i < kCards; ++i) {
        const std::string tel = "139" + std::to_string(10000000 + i), name = "客户" + std::to_string(i);
        sqlite3_bind_text(insert, 1, tel.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, "从通讯录添加名片", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, i % 3 ? "求购" : "出租", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 4, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 5, i % 2 ? "2015-06-03 10:00" : "2015-05-01 09:30", -1, SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

}  // namespace

static void BM_CardsSegmentWith5000Cards(benchmark::State& state) {
    fd::RunLoop::main();
    fillCards();
    ui::Screen::main().setSize({320, 568});
    auto window = ui::drive::resetForTesting();
    fd::AddressBook::shared().reset();
    fd::AddressBook::shared().setPeople({{"张", "", "三", {"13910000000"}}});
    auto screen = IMCRMViewController::init();
    window->setRootViewController(std::make_shared<ui::NavigationController>(screen));
    fd::RunLoop::main().runUntil([] { return IMUIUtility::loadingView() == nullptr; }, 30);
    ui::drive::settle();
    for (auto _ : state) {
        screen->segmentCtrSelectIndex(1);
        ui::drive::settle();
        if (screen->listData().clientCardArray().size() != size_t(kCards)) state.SkipWithError("cards missing");
        state.PauseTiming();
        screen->segmentCtrSelectIndex(0);
        ui::drive::settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CardsSegmentWith5000Cards)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
