#pragma once

#include "customers/contacts/IMContactList.h"
#include "storage/tables/customers/IMDataBaseCustomersProxy.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// What a marked contact row shows of its stored card.
struct IMCRMCardInfo {
    std::string demand;
    std::string name;
    std::string time;
};

// The customer screen's lists: contacts in order, the stored cards newest first, the contact
// rows that belong to a card, and the search results of both.
class IMCRMListData {
public:
    // A card's time text: the clock time when it was made today, else the date.
    static std::string timeText(const OptString& timestamp);

    void setContacts(IMContactBook book);
    // Reloads the cards from the database; true when there is none.
    bool loadCards(IMDataBaseCustomersProxy& proxy);
    void setCards(const CustomerRows& tableOrder);
    // Marks the contact rows whose number has a card.
    void checkExist();

    // Fills the results of one segment (0 contacts, 1 cards); true when anything matched.
    bool search(unsigned segment, const std::string& keyword);
    void clearSearch(unsigned segment);

    const std::vector<std::string>& contractArray() const { return contractArray_; }
    const std::vector<std::string>& phoneNumArray() const { return phoneNumArray_; }
    const std::unordered_map<std::string, std::string>& contractDic() const { return contractDic_; }
    const CustomerRows& clientCardArray() const { return clientCardArray_; }
    const std::unordered_map<std::string, std::string>& clientCardDic() const { return clientCardDic_; }
    const std::map<size_t, IMCRMCardInfo>& contractDataexistDic() const { return contractDataexistDic_; }
    const std::vector<IMContact>& searchContractArr() const { return searchContractArr_; }
    const CustomerRows& searchArray() const { return searchArray_; }

private:
    std::unordered_map<std::string, std::string> contractDic_;
    std::vector<std::string> contractArray_;
    std::vector<std::string> phoneNumArray_;
    std::vector<IMContact> searchContractArr_;
    CustomerRows clientCardArray_;
    CustomerRows searchArray_;
    std::unordered_map<std::string, std::string> clientCardDic_;
    std::map<size_t, IMCRMCardInfo> contractDataexistDic_;
};
