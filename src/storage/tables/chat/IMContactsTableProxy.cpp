/*
 * Stores chat contacts and works out which one counts as the last contact, a value shared through
 * IMMemMgr and set on the main thread. Saving checks the contact, fills in a default name, then
 * updates or inserts by whether the uid exists; adding or deleting a contact recomputes the last
 * one afterwards. Lists combine each contact with its newest message and unread count from
 * cloudMsgLog, so that table has to be reachable from the same connection.
 */
#include "storage/tables/chat/IMContactsTableProxy.h"

#include "foundation/MainQueue.h"
#include "foundation/RunLoop.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/VisitorName.h"

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS contacts(uid TEXT PRIMARY KEY,tid INTEGER,account TEXT,nickname TEXT,validated "
    "INTEGER,monicker TEXT,timestamp_friend INTEGER,time_contacts NUMBER,subtitle TEXT,reserve1 TEXT,reserve2 "
    "TEXT,reserve3 TEXT,reserve4 TEXT,reserve5 TEXT)";
constexpr const char* kExists = "SELECT uid FROM contacts WHERE uid = ?";
// The account is left alone, so a known uid keeps its stored name.
constexpr const char* kUpdate = "UPDATE contacts SET time_contacts = ?, subtitle = ? WHERE uid = ?";
// Names only four columns, so replacing a row would lose reserve5 and the rest; it is meant for a
// uid that was not found.
constexpr const char* kInsert =
    "INSERT OR REPLACE INTO contacts (uid, account, time_contacts, subtitle) VALUES (?, ?, ?, ?)";

// The selected time_contacts is the time of the newest message, not the stored column of that
// name; co counts received messages still unread.
constexpr const char* kRecentByMessage =
    "SELECT b.subtitle, b.uid, b.account, b.reserve5,"
    " (SELECT max(m.time_stamp) FROM cloudMsgLog m WHERE m.uid = b.uid) AS time_contacts,"
    " (SELECT count(*) FROM cloudMsgLog m WHERE m.uid = b.uid AND m.isreaded = 0 AND m.isrecrived = 1) AS co,"
    " (SELECT m.content FROM cloudMsgLog m WHERE m.uid = b.uid ORDER BY m.time_stamp DESC LIMIT 1) AS xmlContent"
    " FROM contacts b ORDER BY time_contacts IS NULL, time_contacts DESC LIMIT ?";
// IS NULL gives 0 or 1 and sorts first, so contacts without a time come last; the rest run from
// newest to oldest.
constexpr const char* kRecentByOwnTime =
    "SELECT b.subtitle, b.uid, b.account, b.reserve5, b.time_contacts AS time_contacts,"
    " (SELECT count(*) FROM cloudMsgLog m WHERE m.uid = b.uid AND m.isreaded = 0 AND m.isrecrived = 1) AS co,"
    " (SELECT m.content FROM cloudMsgLog m WHERE m.uid = b.uid ORDER BY m.time_stamp DESC LIMIT 1) AS xmlContent"
    " FROM contacts b ORDER BY b.time_contacts IS NULL, b.time_contacts DESC";

// One unread received message is enough to qualify; among those contacts the stored time_contacts
// decides, not the time of the message.
constexpr const char* kLastNoread =
    "SELECT c.uid, c.account, c.time_contacts, c.subtitle FROM contacts c WHERE EXISTS (SELECT 1 FROM cloudMsgLog m "
    "WHERE m.uid = c.uid AND m.isreaded = 0 AND m.isrecrived = 1) ORDER BY c.time_contacts DESC LIMIT 1";
// The newest received message of each contact is picked by its time as a number; contacts are
// then ordered by that time as text.
constexpr const char* kLastByReceived =
    "SELECT b.uid, b.account, b.subtitle, m.ts AS time_contacts FROM contacts b JOIN (SELECT uid, "
    "CAST(max(CAST(time_stamp AS INTEGER)) AS TEXT) AS ts FROM cloudMsgLog WHERE isrecrived = 1 GROUP BY uid) m "
    "ON m.uid = b.uid ORDER BY m.ts DESC LIMIT 1";

}  // namespace

bool IMContactsTableProxy::createContactsTable() { return createTabWithSqlStr(kTableName, kCreate); }

// Dereferences uid when the account is missing, so acceptable() has to pass first.
void IMContactsTableProxy::applyDefaultName(IMDataBaseContactObject& contact) {
    if (!contact.account) contact.account = visitorName(*contact.uid);
}

// Anything below 0.01 counts as no time, so 0 is refused just like a missing uid.
bool IMContactsTableProxy::acceptable(const IMDataBaseContactObject& contact) {
    return contact.uid && contact.time_contacts >= 0.01;
}

// On the main thread the value is set before this returns; from another thread it is only queued,
// so the old contact may still be seen for a moment.
void IMContactsTableProxy::setLastContact(std::shared_ptr<IMDataBaseContactObject> contact) {
    auto apply = [contact = std::move(contact)] { IMMemMgr::sharedInstance().lastContactObj.set(contact); };
    if (fd::RunLoop::main().isMainThread()) {
        apply();
    } else {
        fd::dispatchMain(apply);
    }
}

// Reads only the columns that every query passed here selects; the caller adds those its own query
// has.
std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::createContactWithFMResultSet(const SqliteResultSet& rs) {
    auto contact = std::make_shared<IMDataBaseContactObject>();
    contact->uid = rs.stringForColumn("uid");
    contact->time_contacts = rs.doubleForColumn("time_contacts");
    contact->account = rs.stringForColumn("account");
    contact->subTitle = rs.stringForColumn("subtitle");
    return contact;
}

bool IMContactsTableProxy::addContactUser(IMDataBaseContactObject& contact) {
    // A refused contact runs no statement and refreshes nothing.
    if (!acceptable(contact)) return false;
    bool ok = storeContactUser(contact);
    // Needs the proxy to be owned by a shared_ptr. The weak reference keeps the queued refresh
    // from extending its life. The refresh is queued even when the store returned false.
    std::weak_ptr<IMContactsTableProxy> weak = std::static_pointer_cast<IMContactsTableProxy>(shared_from_this());
    fd::dispatchMain([weak] {
        if (auto self = weak.lock()) IMMemMgr::sharedInstance().lastContactObj.set(self->lastContact());
    });
    return ok;
}

void IMContactsTableProxy::refreshLastContact() { setLastContact(lastContact()); }

// Without a subTitle no statement runs and the result is false, though the default name has been
// set in the caller's object by then.
bool IMContactsTableProxy::storeContactUser(IMDataBaseContactObject& contact) {
    if (!acceptable(contact)) return false;
    applyDefaultName(contact);
    bool ok = false;
    if (contact.subTitle) {
        if (isExistContractWithUid(*contact.uid)) {
            ok = excuteUpdateSqlWithArrParameter(kUpdate,
                                                 fd::Value::array({contact.time_contacts, *contact.subTitle, *contact.uid}));
        } else {
            ok = excuteUpdateSqlWithArrParameter(
                kInsert, fd::Value::array({*contact.uid, *contact.account, contact.time_contacts, *contact.subTitle}));
        }
    }
    return ok;
}

void IMContactsTableProxy::addContactUserAsync(std::shared_ptr<IMDataBaseContactObject> contact,
                                               BoolCompletion completion) {
    if (!contact || !acceptable(*contact)) {
        if (completion) completion(false);
        return;
    }
    applyDefaultName(*contact);
    std::weak_ptr<IMContactsTableProxy> weak = std::static_pointer_cast<IMContactsTableProxy>(shared_from_this());
    // Two steps in a row: the existence answer picks the statement, and the write starts from
    // inside that callback. The lambda keeps the contact alive but not the proxy.
    isExistContractWithUidAsync(*contact->uid, [weak, contact, completion = std::move(completion)](bool exists) {
        auto self = weak.lock();
        if (!self) return;
        if (!contact->subTitle) {
            if (completion) completion(false);
            return;
        }
        // The argument order follows the chosen statement: uid comes last for the update and first
        // for the insert.
        fd::Value args = exists ? fd::Value::array({contact->time_contacts, *contact->subTitle, *contact->uid})
                                : fd::Value::array({*contact->uid, *contact->account, contact->time_contacts,
                                                    *contact->subTitle});
        self->executeAsyncUpdateSqlWithArgumentsInArray(
            exists ? kUpdate : kInsert, std::move(args),
            [completion](bool ok, SqliteResultSet*, SqliteDatabase* conn) {
                // Recomputed on the connection given to this callback, whatever ok says. It comes
                // before completion, but off the main thread the new value may still be queued
                // when completion runs.
                if (conn && conn->open()) setLastContact(queryLast(*conn));
                if (completion) completion(ok);
            });
    });
}

// A failed query also gives false, so storeContactUser then takes the insert path.
bool IMContactsTableProxy::isExistContractWithUid(const std::string& uid) {
    auto rs = executeQuery(kExists, fd::Value::array({uid}));
    if (!rs) return false;
    bool found = rs->next();
    rs->close();
    db()->close();
    return found;
}

void IMContactsTableProxy::isExistContractWithUidAsync(const std::string& uid, BoolCompletion completion) {
    executeAsyncQueryWithArgumentsInArray(kExists, fd::Value::array({uid}),
                                          [completion = std::move(completion)](bool ok, SqliteResultSet* rs,
                                                                               SqliteDatabase*) {
                                              bool exists = ok && rs && rs->next();
                                              if (completion) completion(exists);
                                          });
}

// Uses up the set and closes it, so it can be called once per query. It needs the xmlContent, co
// and reserve5 columns, which the two list queries select.
ContactRows IMContactsTableProxy::readContacts(SqliteResultSet& rs) {
    ContactRows contacts;
    while (rs.next()) {
        auto contact = createContactWithFMResultSet(rs);
        contact->lastMsgContent = rs.stringForColumn("xmlContent");
        contact->noReadedCount = rs.longLongIntForColumn("co");
        contact->inter = rs.stringForColumn("reserve5");
        contacts.push_back(std::move(contact));
    }
    rs.close();
    return contacts;
}

// No value stands for a failed query and for an empty list alike; the overload with a completion
// tells them apart, giving true with an empty list.
std::optional<ContactRows> IMContactsTableProxy::checkContacts(int limit) {
    // A limit of 20 gives at most 20 contacts, ranked by message time; 0 or less gives all
    // contacts by their stored time.
    auto rs = limit > 0 ? executeQuery(kRecentByMessage, fd::Value::array({limit})) : executeQuery(kRecentByOwnTime);
    if (!rs) return std::nullopt;
    auto contacts = readContacts(*rs);
    db()->close();
    if (contacts.empty()) return std::nullopt;
    return contacts;
}

void IMContactsTableProxy::checkContacts(int limit, ContactsCompletion completion) {
    auto done = [completion = std::move(completion)](bool ok, SqliteResultSet* rs, SqliteDatabase*) {
        if (!completion) return;
        if (!ok || !rs) return completion(false, {});
        completion(true, readContacts(*rs));
    };
    if (limit > 0) {
        executeAsyncQueryWithArgumentsInArray(kRecentByMessage, fd::Value::array({limit}), std::move(done));
    } else {
        executeAsyncQuery(kRecentByOwnTime, std::move(done));
    }
}

std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::queryLastNoread(SqliteDatabase& db) {
    auto rs = db.executeQuery(kLastNoread);
    if (!rs) return nullptr;
    std::shared_ptr<IMDataBaseContactObject> contact;
    if (rs->next()) contact = createContactWithFMResultSet(*rs);
    rs->close();
    return contact;
}

std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::queryLast(SqliteDatabase& db) {
    // Unread wins over newer: a contact with an unread message comes back even if another has a
    // later message that was read.
    if (auto noread = queryLastNoread(db)) return noread;
    auto rs = db.executeQuery(kLastByReceived);
    if (!rs) return nullptr;
    std::shared_ptr<IMDataBaseContactObject> contact;
    if (rs->next()) contact = createContactWithFMResultSet(*rs);
    rs->close();
    return contact;
}

std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::lastNoreadContact() {
    // Open and query under one hold: another thread's close cannot fall in between.
    auto guard = db()->lock();
    if (!db()->open()) return nullptr;
    auto contact = queryLastNoread(*db());
    db()->close();
    return contact;
}

// Both queries of queryLast run under the one lock, so another thread cannot close the handle
// between them.
std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::lastContact() {
    auto guard = db()->lock();
    if (!db()->open()) return nullptr;
    auto contact = queryLast(*db());
    db()->close();
    return contact;
}

// For callers that already have a connection open: unlike lastContact(), it neither opens nor
// closes it.
std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::lastContactWith(SqliteDatabase& connection) {
    return queryLast(connection);
}

std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::lastNoreadContactWith(SqliteDatabase& connection) {
    return queryLastNoread(connection);
}

// The unread count and last message text are not filled in, as this table does not hold them.
std::shared_ptr<IMDataBaseContactObject> IMContactsTableProxy::selectContactWith(const std::string& uid) {
    auto rs = executeQuery("SELECT * FROM contacts WHERE uid = ?", fd::Value::array({uid}));
    if (!rs) return nullptr;
    std::shared_ptr<IMDataBaseContactObject> contact;
    if (rs->next()) {
        contact = createContactWithFMResultSet(*rs);
        contact->inter = rs->stringForColumn("reserve5");
    }
    rs->close();
    db()->close();
    return contact;
}

bool IMContactsTableProxy::deleteContactWith(const std::string& uid) {
    bool ok = excuteUpdateSqlWithArrParameter("DELETE FROM contacts WHERE uid = ?", fd::Value::array({uid}));
    // The deleted contact may have been the last one, so a new one is looked up here, on the
    // calling thread, whatever the delete gave.
    setLastContact(lastContact());
    return ok;
}

// The last contact is not refreshed, because its choice does not depend on reserve5.
bool IMContactsTableProxy::updateContactInterStatusWith(const std::string& uid) {
    return excuteUpdateSqlWithArrParameter("UPDATE contacts SET reserve5 = '1' WHERE uid = ?", fd::Value::array({uid}));
}

void IMContactsTableProxy::updateContactInterStatusWith(const std::string& uid, BoolCompletion completion) {
    executeAsyncUpdateSqlWithArgumentsInArray("UPDATE contacts SET reserve5 = '1' WHERE uid = ?",
                                              fd::Value::array({uid}),
                                              [completion = std::move(completion)](bool ok, SqliteResultSet*,
                                                                                   SqliteDatabase*) {
                                                  if (completion) completion(ok);
                                              });
}
