// The customer tab with 5,000 address-book contacts and 5,000 stored cards, measured as the
// user sees it: the contacts segment read, ordered, marked and laid out (target under
// 300 ms), a search keystroke with the list's reload (under 10 ms), the cards segment read
// from the user's file and shown (under 50 ms), and the import list's "全选" and "导入" of
// every contact (under 1 s). Mean, 99th percentile and slowest.
#include "bench/customers/AddressBookPeople.h"
#include "bench/support/Bench.h"
#include "bench/support/Timings.h"
#include "customers/crm/IMCRMViewController.h"
#include "customers/people/IMPeopleListViewController.h"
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

using bench::kPeople;
// As many cards as contacts, so that half of the contacts hold a card's number.
const int kCards = kPeople;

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

// Every other contact has a card's number, so half of the rows are marked.
void fillCardHoldersBook() { bench::fillAddressBook("139", 2); }

// The customer tab opened in a navigation stack of the key window, its contacts shown.
std::shared_ptr<IMCRMViewController> openCustomerTab(ui::Window& window) {
    auto screen = IMCRMViewController::init();
    window.setRootViewController(std::make_shared<ui::NavigationController>(screen));
    fd::RunLoop::main().runUntil(
        [&] { return IMUIUtility::loadingView() == nullptr && !screen->listData().contractArray().empty(); }, 30);
    ui::drive::settle();
    return screen;
}

bool contactsShown(const IMCRMViewController& screen) {
    auto table = screen.mainTab.lock();
    return table && table->superview() && table->numberOfRowsInSection(0) == kPeople &&
           screen.listData().contractDataexistDic().size() == size_t(kPeople / 2);
}

std::shared_ptr<ui::Window> prepare() {
    fd::RunLoop::main();
    fillCards();
    fillCardHoldersBook();
    ui::Screen::main().setSize({320, 568});
    return ui::drive::resetForTesting();
}

}  // namespace

// A new customer tab each time: the book read on the global queue, ordered, marked against
// the cards and the list laid out.
static void BM_ContactsSegmentWith5000Contacts(benchmark::State& state) {
    auto window = prepare();
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto screen = openCustomerTab(*window);
        times.add(bench::msSince(start));
        if (!contactsShown(*screen)) {
            bench::fail(state, "contacts not shown");
            break;
        }
        state.PauseTiming();
        window->setRootViewController(nullptr);
        screen.reset();
        ui::drive::settle();
        state.ResumeTiming();
    }
    times.report(state, "");
}
BENCHMARK(BM_ContactsSegmentWith5000Contacts)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(10))->UseRealTime();

// One character typed into the contacts' search field: the search and the list's reload.
static void BM_SearchKeystrokeWith5000Contacts(benchmark::State& state) {
    auto window = prepare();
    auto screen = openCustomerTab(*window);
    auto bar = screen->leftAboveView.lock();
    ui::drive::tap(*bar->searchBtn);
    ui::drive::advance(1);
    ui::drive::settle();
    auto table = screen->mainTab.lock();
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ui::drive::type(*bar->searchField, "李");
        ui::drive::settle();
        times.add(bench::msSince(start));
        if (table->numberOfRowsInSection(0) != kPeople / 10) {
            bench::fail(state, "search results missing");
            break;
        }
        state.PauseTiming();
        bar->searchField->setText("");
        screen->doSearch("");
        ui::drive::settle();
        state.ResumeTiming();
    }
    times.report(state, "");
}
BENCHMARK(BM_SearchKeystrokeWith5000Contacts)->Unit(benchmark::kMillisecond)->UseRealTime()->Apply(bench::twiceInSmoke);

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
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        screen->segmentCtrSelectIndex(1);
        ui::drive::settle();
        times.add(bench::msSince(start));
        if (screen->listData().clientCardArray().size() != size_t(kCards)) {
            bench::fail(state, "cards missing");
            break;
        }
        state.PauseTiming();
        screen->segmentCtrSelectIndex(0);
        ui::drive::settle();
        state.ResumeTiming();
    }
    times.report(state, "");
}
BENCHMARK(BM_CardsSegmentWith5000Cards)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(20))->UseRealTime();

// The import list of every contact: "全选", then "导入" into the file that holds 5,000 cards.
static void BM_ImportAllWith5000Contacts(benchmark::State& state) {
    auto window = prepare();
    auto screen = openCustomerTab(*window);
    auto* navigation = screen->navigationController();
    bench::TimeSpread times;
    for (auto _ : state) {
        state.PauseTiming();
        screen->importUserFromContractList();
        ui::drive::advance(1);
        ui::drive::settle();
        auto* list = dynamic_cast<IMPeopleListViewController*>(navigation->topViewController());
        if (!list) {
            bench::fail(state, "no import list");
            break;
        }
        auto all = list->selectAllBtn.lock();
        auto import = list->importBtn.lock();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        ui::drive::tap(*all);
        ui::drive::tap(*import);
        ui::drive::settle();
        times.add(bench::msSince(start));
        state.PauseTiming();
        ui::drive::advance(2.5);
        ui::drive::advance(1);
        ui::drive::settle();
        if (navigation->topViewController() != screen.get()) {
            bench::fail(state, "import list still open");
            break;
        }
        sqlite3* db = nullptr;
        sqlite3_open((fd::AppFolders::shared().documents() + "/9").c_str(), &db);
        sqlite3_stmt* count = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM customers", -1, &count, nullptr);
        sqlite3_step(count);
        const bool stored = sqlite3_column_int(count, 0) == kCards + kPeople;
        sqlite3_finalize(count);
        const std::string added = "DELETE FROM customers WHERE rowid > " + std::to_string(kCards);
        sqlite3_exec(db, added.c_str(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        if (!stored) {
            bench::fail(state, "cards not stored");
            break;
        }
        state.ResumeTiming();
    }
    times.report(state, "");
}
BENCHMARK(BM_ImportAllWith5000Contacts)->Unit(benchmark::kMillisecond)->Iterations(bench::iterations(5))->UseRealTime();
