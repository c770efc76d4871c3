#include "hub/support/UserValues.h"

#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

std::optional<std::string> storedUserValue(const std::string& key) {
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->keyValueProxy) return std::nullopt;
    return db->keyValueProxy->stringForKey(key);
}

void storeUserValue(const std::string& key, const std::string& value) {
    auto db = IMPrivateDatabaseManageObject::create();
    if (db && db->keyValueProxy) db->keyValueProxy->setValueForKey(value, key);
}
