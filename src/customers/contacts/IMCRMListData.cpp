/*
 * Holds the rows behind the customer screen and joins the address book with the stored cards by
 * telephone number. setContacts and setCards (directly or through loadCards) fill the two sides,
 * and checkExist then works out which contact rows have a card. Neither setter touches those marks
 * or the search results, so checkExist and search have to run again after the data changes.
 */
#include "customers/contacts/IMCRMListData.h"

#include "base/IMUtility.h"
#include "foundation/Calendar.h"
#include "foundation/Clock.h"
#include "foundation/DateFormatter.h"

#include <string_view>

namespace {

std::string textOf(const OptString& text) { return text.value_or(std::string()); }

// Reads card stamps against one formatter and today's date, as the time text needs them.
class StampReader {
public:
    StampReader()
        : format_(IMUtility::patternForDateFormatterStyle(4)), today_(calendar_.startOfDay(fd::clock().now())) {}

    // Splits the stamp at its spaces. "2024-03-05 14:20:08" gives "14:20:08" when it parses to
    // today, and "2024-03-05" when it parses to another day or not at all. A missing stamp gives
    // an empty text, and so does one of today with nothing after the date.
    std::string timeText(const OptString& timestamp) const {
        if (!timestamp) return {};
        const std::string& text = *timestamp;
        size_t space = text.find(' ');
        std::string first = text.substr(0, space);
        auto date = format_.parse(text);
        if (!date || calendar_.startOfDay(*date) != today_) return first;
        if (space == std::string::npos) return {};
        size_t start = text.find_first_not_of(' ', space);
        if (start == std::string::npos) return {};
        // When no further space follows, the count becomes a huge number and substr stops at the
        // end of the text.
        return text.substr(start, text.find(' ', start) - start);
    }

private:
    // Must stay declared ahead of today_, whose initialiser uses it: members are built in
    // declaration order.
    fd::Calendar calendar_;
    fd::DateFormatter format_;
    double today_;
};

}  // namespace

std::string IMCRMListData::timeText(const OptString& timestamp) { return StampReader().timeText(timestamp); }

void IMCRMListData::setContacts(IMContactBook book) {
    contractDic_ = std::move(book.names);
    // The two arrays are parallel: one index gives a contact's name and number, and the marks and
    // the search depend on that.
    contractArray_.clear();
    phoneNumArray_.clear();
    contractArray_.reserve(book.contacts.size());
    phoneNumArray_.reserve(book.contacts.size());
    for (auto& contact : book.contacts) {
        contractArray_.push_back(std::move(contact.name));
        phoneNumArray_.push_back(std::move(contact.phone));
    }
}

bool IMCRMListData::loadCards(IMDataBaseCustomersProxy& proxy) {
    setCards(proxy.selectAllCustomerData());
    return clientCardArray_.empty();
}

void IMCRMListData::setCards(const CustomerRows& tableOrder) {
    clientCardArray_.clear();
    clientCardDic_.clear();
    for (auto it = tableOrder.rbegin(); it != tableOrder.rend(); ++it) {
        clientCardArray_.push_back(*it);
        // Assignment overwrites, so when several cards share a number the name kept is that of the
        // card earliest in the table.
        clientCardDic_[textOf((*it)->tel)] = textOf((*it)->name);
    }
}

void IMCRMListData::checkExist() {
    contractDataexistDic_.clear();
    // The first card of each number in list order (newest first).
    std::unordered_map<std::string_view, const IMDataBaseCustomerModelObject*> firstCard;
    firstCard.reserve(clientCardArray_.size());
    // emplace keeps the first entry for a number and ignores later ones. The keys are views into
    // the cards' own strings, which is sound because clientCardArray_ holds the cards and is not
    // changed while the map lives. A card without a number goes under the empty key.
    for (const auto& card : clientCardArray_)
        firstCard.emplace(card->tel ? std::string_view(*card->tel) : std::string_view(), card.get());
    // One reader serves all rows, so the formatter is built once and every row is compared with
    // the same day.
    const StampReader stamps;
    for (size_t row = 0; row < phoneNumArray_.size(); ++row) {
        auto found = firstCard.find(phoneNumArray_[row]);
        if (found == firstCard.end()) continue;
        const auto& card = *found->second;
        std::string demand = textOf(card.demand);
        if (IMContactList::isBlankText(demand)) demand = "求购";
        contractDataexistDic_[row] = {demand, textOf(card.name), stamps.timeText(card.timestamp)};
    }
}

// Matches on names alone, not on numbers. Only the chosen segment's results are replaced; those of
// the other stay. Contact hits are copies, while card hits share the objects of the card list.
bool IMCRMListData::search(unsigned segment, const std::string& keyword) {
    clearSearch(segment);
    if (segment == 0) {
        for (size_t i = 0; i < contractArray_.size(); ++i) {
            if (IMUtility::ifInvolveStrOrignString(keyword, contractArray_[i]))
                searchContractArr_.push_back({contractArray_[i], phoneNumArray_[i]});
        }
        return !searchContractArr_.empty();
    }
    for (const auto& card : clientCardArray_) {
        if (IMUtility::ifInvolveStrOrignString(keyword, textOf(card->name))) searchArray_.push_back(card);
    }
    return !searchArray_.empty();
}

void IMCRMListData::clearSearch(unsigned segment) {
    if (segment == 0)
        searchContractArr_.clear();
    else
        searchArray_.clear();
}
