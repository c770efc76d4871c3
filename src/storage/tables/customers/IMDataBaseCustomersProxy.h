#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A customer card. A new card stamps the local time "yyyy-MM-dd HH:mm".
class IMDataBaseCustomerModelObject : public IMDataBaseModelObject {
public:
    IMDataBaseCustomerModelObject();
    // A card read from the table: empty texts until its columns are set, no stamp of the
    // current time (formatting it dominated reading thousands of cards).
    struct StoredRow {};
    explicit IMDataBaseCustomerModelObject(StoredRow);
    void initPropertyItem();

    OptString tel, serverTel, source, demand, name, initialName, timestamp, data, type, reserve1, reserve2, reserve3;
};

using CustomerRows = std::vector<std::shared_ptr<IMDataBaseCustomerModelObject>>;

// Customer cards (customers); no key, so a number may have several cards.
class IMDataBaseCustomersProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insertCustomerData(const IMDataBaseCustomerModelObject* card);
    bool updateCustomerData(const IMDataBaseCustomerModelObject* card);
    // Updates the cards stored under `oldTel` (the number too); the rows changed, -1 on failure.
    int updateCustomerDataByTel(const IMDataBaseCustomerModelObject* card, const OptString& oldTel);
    bool deleteCustomerData(const IMDataBaseCustomerModelObject* card);
    bool deleteAllCustomers();
    CustomerRows selectAllCustomerData();
    // nullopt for a missing, empty, "null" (any case) or "(null)" number, without a query.
    std::optional<CustomerRows> selectCustomerDataBy(const OptString& tel);

    static bool usableTel(const OptString& tel);
};

class IMDBAddFollowModel : public IMDataBaseModelObject {
public:
    OptString tel, time, type, content;
};

using FollowRows = std::vector<std::shared_ptr<IMDBAddFollowModel>>;

// Follow-up records of customers (follows).
class IMAddFollowProxy : public IMDataBaseTableProxy {
public:
    bool createTab();
    bool insertFollowData(const IMDBAddFollowModel* record);
    // Deletes the records with this text of one customer only.
    bool deleteFollowData(const OptString& content, const OptString& tel);
    bool deleteFollowDataByTel(const OptString& tel);
    // The 10 records with the largest time text, largest first.
    std::optional<FollowRows> selectFollowDataBy(const OptString& tel);
    // Copies every record of the old number to the new one; false when an insert failed.
    bool setUpDefaultNum(const OptString& oldTel, const OptString& newTel);
};
