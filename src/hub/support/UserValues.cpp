#include "hub/support/UserValues.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

namespace {

thread_local std::shared_ptr<IMPrivateDatabaseManageObject> held;

std::shared_ptr<IMPrivateDatabaseManageObject> userFile() {
    if (held && held->userId() == IMMemMgr::sharedInstance().uid_64()) return held;
    return IMPrivateDatabaseManageObject::create();
}

}  // namespace

std::optional<std::string> storedUserValue(const std::string& key) {
    auto db = userFile();
    if (!db || !db->keyValueProxy) return std::nullopt;
    return db->keyValueProxy->stringForKey(key);
}

void storeUserValue(const std::string& key, const std::string& value) {
    auto db = userFile();
    if (db && db->keyValueProxy) db->keyValueProxy->setValueForKey(value, key);
}

UserValuesHeld::UserValuesHeld() : previous_(held) {
    if (!held || held->userId() != IMMemMgr::sharedInstance().uid_64()) held = IMPrivateDatabaseManageObject::create();
}

UserValuesHeld::~UserValuesHeld() { held = std::move(previous_); }
