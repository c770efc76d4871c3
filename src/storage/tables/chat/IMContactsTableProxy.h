#pragma once

#include "storage/proxy/IMDataBaseTableProxy.h"
#include "storage/tables/chat/IMDataBaseContactObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using ContactRows = std::vector<std::shared_ptr<IMDataBaseContactObject>>;

// The contacts table, joined with cloudMsgLog for each contact's newest message and unread count.
// Every add and delete refreshes the user state's last contact (on the main loop).
class IMContactsTableProxy : public IMDataBaseTableProxy {
public:
    static constexpr const char* kTableName = "contacts";

    using BoolCompletion = std::function<void(bool ok)>;
    using ContactsCompletion = std::function<void(bool ok, ContactRows contacts)>;

    bool createContactsTable();

    // A missing uid or a time_contacts below 0.01 is refused. A stored contact only gets its
    // time and subtitle; a new one gets uid, account (a visitor name when missing), time and subtitle.
    bool addContactUser(IMDataBaseContactObject& contact);
    // As addContactUser, without refreshing the user state's newest contact (for a run of
    // stores that refreshes once at its end, with refreshLastContact).
    bool storeContactUser(IMDataBaseContactObject& contact);
    void refreshLastContact();
    void addContactUserAsync(std::shared_ptr<IMDataBaseContactObject> contact, BoolCompletion completion);
    bool isExistContractWithUid(const std::string& uid);
    void isExistContractWithUidAsync(const std::string& uid, BoolCompletion completion);

    // The recent contacts: with limit > 0 by their newest message (none last), at most limit;
    // otherwise by their own time. nullopt when there are none.
    std::optional<ContactRows> checkContacts(int limit);
    void checkContacts(int limit, ContactsCompletion completion);

    std::shared_ptr<IMDataBaseContactObject> lastNoreadContact();
    std::shared_ptr<IMDataBaseContactObject> lastContact();
    std::shared_ptr<IMDataBaseContactObject> lastContactWith(SqliteDatabase& connection);
    std::shared_ptr<IMDataBaseContactObject> lastNoreadContactWith(SqliteDatabase& connection);

    std::shared_ptr<IMDataBaseContactObject> selectContactWith(const std::string& uid);
    bool deleteContactWith(const std::string& uid);
    bool updateContactInterStatusWith(const std::string& uid);
    void updateContactInterStatusWith(const std::string& uid, BoolCompletion completion);

    static std::shared_ptr<IMDataBaseContactObject> createContactWithFMResultSet(const SqliteResultSet& rs);

private:
    static void applyDefaultName(IMDataBaseContactObject& contact);
    static bool acceptable(const IMDataBaseContactObject& contact);
    static std::shared_ptr<IMDataBaseContactObject> queryLastNoread(SqliteDatabase& db);
    static std::shared_ptr<IMDataBaseContactObject> queryLast(SqliteDatabase& db);
    static ContactRows readContacts(SqliteResultSet& rs);
    static void setLastContact(std::shared_ptr<IMDataBaseContactObject> contact);
};
