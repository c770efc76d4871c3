#pragma once

#include "bench/support/Bench.h"
#include "services/AddressBook.h"

#include <string>
#include <vector>

namespace bench {

// The address book both customer benchmarks fill; a smoke run's holds a tenth.
inline const int kPeople = smokeOr(500, 5000);

// Fills the address book with kPeople contacts of mixed Chinese and Latin names; contact i has
// the number PREFIX followed by 10000000 + i * STEP.
inline void fillAddressBook(const std::string& prefix, int step) {
    static const char* const surnames[] = {"张", "李", "王", "赵", "刘", "陈", "杨", "黄", "Smith", "Müller"};
    static const char* const given[] = {"伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "Anna", "José"};
    std::vector<fd::AddressBookPerson> people;
    for (int i = 0; i < kPeople; ++i)
        people.push_back({surnames[i % 10], "", std::string(given[(i / 10) % 10]) + std::to_string(i),
                          {prefix + std::to_string(10000000 + i * step)}});
    fd::AddressBook::shared().reset();
    fd::AddressBook::shared().setPeople(std::move(people));
}

}  // namespace bench
