/*
 * Tracks which address book rows are ticked and prepares a customer card for each at the moment it
 * is ticked. toggle and selectAll build the cards, importInto passes them to the database proxy
 * one by one and counts the outcomes, and hintText words those counts for the user.
 */
#include "customers/contacts/IMPeopleImportChoice.h"

#include <algorithm>

// Does not check the row: callers must pass one below rows_.size().
std::shared_ptr<IMDataBaseCustomerModelObject> IMPeopleImportChoice::cardFor(size_t row) const {
    auto card = std::make_shared<IMDataBaseCustomerModelObject>();
    card->name = rows_[row].name;
    card->tel = rows_[row].phone;
    card->source = std::string("从通讯录添加名片");
    card->demand = std::string("求购");
    return card;
}

void IMPeopleImportChoice::toggle(size_t row) {
    if (row >= rows_.size()) return;
    // Read before selectAll_ is cleared, since isTicked answers true for any row while that flag
    // is set. The other rows stay ticked afterwards through indexDic_, which selectAll filled.
    bool ticked = isTicked(row);
    selectAll_ = false;
    if (ticked) {
        indexDic_.erase(row);
        auto it = std::find_if(peopleArr_.begin(), peopleArr_.end(),
                               [&](const auto& card) { return card->tel == rows_[row].phone; });
        if (it != peopleArr_.end()) peopleArr_.erase(it);
    } else {
        indexDic_[row] = row;
        peopleArr_.push_back(cardFor(row));
    }
}

void IMPeopleImportChoice::selectAll() {
    selectAll_ = true;
    indexDic_.clear();
    peopleArr_.clear();
    for (size_t row = 0; row < rows_.size(); ++row) {
        indexDic_[row] = row;
        peopleArr_.push_back(cardFor(row));
    }
}

void IMPeopleImportChoice::unselectAll() {
    selectAll_ = false;
    indexDic_.clear();
    peopleArr_.clear();
}

IMPeopleImportChoice::Result IMPeopleImportChoice::importInto(IMDataBaseCustomersProxy& proxy) {
    Result result;
    for (const auto& card : peopleArr_) {
        if (proxy.insertCustomerData(card.get()))
            ++result.stored;
        else
            ++result.failed;
    }
    // Cards that failed are dropped as well, so calling again does not retry them.
    peopleArr_.clear();
    return result;
}

IMPeopleImportChoice::Result IMPeopleImportChoice::dropChoice() {
    Result result;
    result.failed = peopleArr_.size();
    peopleArr_.clear();
    return result;
}

// With 3 stored and none failed the text is "已成功导入3条客户名片！"; with 2 failures it is
// "已成功导入3条客户名片，2条导入失败！".
std::string IMPeopleImportChoice::hintText(const Result& result) {
    std::string stored = "已成功导入" + std::to_string(result.stored) + "条客户名片";
    if (!result.failed) return stored + "！";
    return stored + "，" + std::to_string(result.failed) + "条导入失败！";
}
