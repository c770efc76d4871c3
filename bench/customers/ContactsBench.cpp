// 5,000 address-book contacts: reading and ordering them (target under 300 ms with the marking),
// and one search keystroke over them (target under 10 ms).
#include "customers/contacts/IMCRMListData.h"
#include "customers/contacts/IMContactList.h"
#include "services/AddressBook.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const char* const kSurnames[] = {"张", "李", "王", "赵", "刘", "陈", "杨", "黄", "Smith", "Müller"};
const char* const kGiven[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "Anna", "José"};

void fillBook() {
    std::vector<fd::AddressBookPerson> people;
    for (int i = 0; i < 5000; ++i)
        people.push_back({kSurnames[i % 10], "", std::string(kGiven[(i / 10) % 10]) + std::to_string(i),
                          {"138" + std::to_string(10000000 + i)}});
    fd::AddressBook::shared().reset();
    fd::AddressBook::shared().setPeople(std::move(people));
}

CustomerRows cards() {
    CustomerRows rows;
    for (int i = 0; i < 5000; ++i) {
        auto card = std::make_shared<IMDataBaseCustomerModelObject>();
        card->tel = "138" + std::to_string(10000000 + i * 2);
        card->name = "客户" + std::to_string(i);
        card->demand = std::string("求购");
        card->timestamp = std::string("2015-06-03 10:00");
        rows.push_back(card);
    }
    return rows;
}

void BM_ReadSortAndMark(benchmark::State& state) {
    fillBook();
    auto rows = cards();
    for (auto _ : state) {
        IMCRMListData data;
        data.setContacts(*IMContactList::readAddressBook());
        data.setCards(rows);
        data.checkExist();
        benchmark::DoNotOptimize(data.contractDataexistDic().size());
    }
}
BENCHMARK(BM_ReadSortAndMark)->Unit(benchmark::kMillisecond);

void BM_SearchKeystroke(benchmark::State& state) {
    fillBook();
    IMCRMListData data;
    data.setContacts(*IMContactList::readAddressBook());
    for (auto _ : state) benchmark::DoNotOptimize(data.search(0, "李"));
}
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
