// The data layer's share of the customer tab's figures (CRMScreenBench.cpp measures them
// through the screens), with 5,000 address-book contacts and 5,000 stored cards: reading,
// ordering and marking the contacts, one search over them, reading the cards from the
// database file and importing every contact as a card.
#include "bench/customers/AddressBookPeople.h"
#include "bench/support/Bench.h"
#include "bench/support/Timings.h"
#include "customers/contacts/IMCRMListData.h"
#include "customers/contacts/IMContactList.h"
#include "customers/contacts/IMPeopleImportChoice.h"
#include "foundation/AppFolders.h"
#include "services/AddressBook.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using bench::kPeople;
// The user that BenchHome logs in, and so the owner of the database that the two storage
// benchmarks fill.
constexpr int64_t kBenchUid = 20151215;

// Contact i gets 138 followed by 10000000 + i, so the numbers run without gaps and every second
// one can meet a card from cards().
void fillBook() { bench::fillAddressBook("138", 1); }

// Card i carries the number of contact 2 * i, so only the first half of the cards meet a contact.
// With 5,000 of each, card 2499 meets contact 4998, card 2500 is already past the last contact,
// and 2,500 contacts have a card.
CustomerRows cards() {
    CustomerRows rows;
    for (int i = 0; i < kPeople; ++i) {
        auto card = std::make_shared<IMDataBaseCustomerModelObject>();
        card->tel = "138" + std::to_string(10000000 + i * 2);
        card->name = "客户" + std::to_string(i);
        card->source = std::string("手动添加名片");
        card->demand = std::string("求购");
        card->timestamp = std::string("2015-06-03 10:00");
        rows.push_back(card);
    }
    return rows;
}

// A fresh home with a logged-in user, whose database file the cards go into.
class BenchHome {
public:
    // The tag and the process id keep this directory apart from those of other benchmarks and
    // runs, and a leftover one is emptied first. The user id is set last so that resetForTesting
    // cannot undo it.
    explicit BenchHome(const std::string& tag)
        : home_(std::filesystem::temp_directory_path() /
                ("tessel-bench-customers-" + tag + "-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(home_);
        std::filesystem::create_directories(home_);
        fd::AppFolders::shared().setHome(home_.string());
        IMMemMgr::sharedInstance().resetForTesting();
        IMMemMgr::sharedInstance().uid.set(kBenchUid);
    }
    // Runs after everything declared later in the same scope is gone, so a database object must be
    // declared after its BenchHome to be released before the files are removed.
    ~BenchHome() {
        IMMemMgr::sharedInstance().resetForTesting();
        std::filesystem::remove_all(home_);
    }

private:
    std::filesystem::path home_;
};

// Book and cards are made once, outside the loop; each pass starts from an empty IMCRMListData, so
// no order or mark carries over.
void BM_ReadSortAndMark(benchmark::State& state) {
    fillBook();
    auto rows = cards();
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IMCRMListData data;
        data.setContacts(*IMContactList::readAddressBook());
        data.setCards(rows);
        // Marking compares the two lists, so both must be set before this call.
        data.checkExist();
        benchmark::DoNotOptimize(data.contractDataexistDic().size());
        // Taken while data still exists: the reported spread leaves out its destruction, which the
        // library's own timing includes.
        times.add(bench::msSince(start));
    }
    times.report(state, "");
}
BENCHMARK(BM_ReadSortAndMark)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

void BM_SearchKeystroke(benchmark::State& state) {
    fillBook();
    IMCRMListData data;
    data.setContacts(*IMContactList::readAddressBook());
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // 李 is one of the ten surnames that fillAddressBook deals out in turn, so a tenth of the
        // contacts carry it, 500 of 5,000.
        benchmark::DoNotOptimize(data.search(0, "李"));
        times.add(bench::msSince(start));
    }
    times.report(state, "");
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

// What the cards segment reads each time it is selected: every card, newest first.
void BM_CardsSegment(benchmark::State& state) {
    BenchHome home("cards");
    auto db = IMPrivateDatabaseManageObject::create();
    // Filling stays ahead of the loop so that the inserts are not measured.
    for (const auto& card : cards()) db->customerProxy->insertCustomerData(card.get());
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IMCRMListData data;
        // The manager is created anew in the timed part, so its cost counts. As a temporary it
        // lives until the end of this statement, which covers the whole loadCards call.
        benchmark::DoNotOptimize(data.loadCards(*IMPrivateDatabaseManageObject::create()->customerProxy));
        times.add(bench::msSince(start));
        if (data.clientCardArray().size() != kPeople) {
            bench::fail(state, ("cards missing: " + std::to_string(data.clientCardArray().size())).c_str());
            break;
        }
    }
    times.report(state, "");
}
BENCHMARK(BM_CardsSegment)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

// "全选" and "导入" over every contact, into a database that already holds 5,000 cards.
void BM_ImportAll(benchmark::State& state) {
    BenchHome home("import");
    auto db = IMPrivateDatabaseManageObject::create();
    for (const auto& card : cards()) db->customerProxy->insertCustomerData(card.get());
    std::vector<IMPeopleImportChoice::Row> rows;
    // The 139 prefix shares no number with the 138 cards, so every row is new to the database and
    // the cleanup below can tell the imported cards from the stored ones.
    for (int i = 0; i < kPeople; ++i)
        rows.push_back({"联系人" + std::to_string(i), "139" + std::to_string(10000000 + i)});
    bench::TimeSpread times;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        IMPeopleImportChoice choice(rows);
        choice.selectAll();
        auto result = choice.importInto(*IMPrivateDatabaseManageObject::create()->customerProxy);
        times.add(bench::msSince(start));
        if (result.stored != kPeople) {
            bench::fail(state, "cards not stored");
            break;
        }
        state.PauseTiming();
        db->customerProxy->db()->open();
        // Brings the table back to its kPeople cards, so that each pass imports into a database of
        // the same size; the pause keeps this out of the library's time.
        db->customerProxy->db()->executeStatements("DELETE FROM customers WHERE tel LIKE '139%'");
        db->customerProxy->db()->close();
        state.ResumeTiming();
    }
    times.report(state, "");
}
BENCHMARK(BM_ImportAll)->Unit(benchmark::kMillisecond)->Apply(bench::twiceInSmoke);

}  // namespace
