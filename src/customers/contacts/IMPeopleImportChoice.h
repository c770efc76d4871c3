#pragma once

#include "storage/tables/customers/IMDataBaseCustomersProxy.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The import list's choice: the rows ticked one by one or all at once, each with the new
// card it would store, in the order ticked.
class IMPeopleImportChoice {
public:
    struct Row {
        std::string name;
        std::string phone;
    };
    struct Result {
        size_t stored = 0;
        size_t failed = 0;
    };

    explicit IMPeopleImportChoice(std::vector<Row> rows) : rows_(std::move(rows)) {}

    // Flips one row's tick; clears the select-all state.
    void toggle(size_t row);
    void selectAll();
    void unselectAll();
    bool isTicked(size_t row) const { return selectAll_ || indexDic_.count(row) != 0; }
    bool selectsAll() const { return selectAll_; }
    const std::vector<std::shared_ptr<IMDataBaseCustomerModelObject>>& peopleArr() const { return peopleArr_; }

    // Stores every chosen card and empties the choice.
    Result importInto(IMDataBaseCustomersProxy& proxy);
    // Empties the choice when there is no database to store into: every card failed.
    Result dropChoice();
    // The hint after an import: the stored count, and the failures when there were any.
    static std::string hintText(const Result& result);

private:
    std::shared_ptr<IMDataBaseCustomerModelObject> cardFor(size_t row) const;

    std::vector<Row> rows_;
    std::map<size_t, size_t> indexDic_;
    std::vector<std::shared_ptr<IMDataBaseCustomerModelObject>> peopleArr_;
    bool selectAll_ = false;
};
