/*
 * Saves the message switches for the current user. Most changes go first to the user record in
 * IMMemMgr, so the running app sees them at once, and then to one column of that user's database
 * row. The office assistant's state is different: it lives only in the key-value table and is read
 * from there each time.
 */
#include "settings/message/IMMessageSettingProxy.h"

#include "base/ValueReading.h"
#include "foundation/Value.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/accounts/IMDataBaseLocalUserModelObject.h"
#include "storage/tables/accounts/IMDataBaseLocalUserProxy.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

namespace {

// Creates the shared record if there is none, so callers can use the result without a null check.
std::shared_ptr<IMDataBaseLocalUserModelObject> localUser() {
    auto& mem = IMMemMgr::sharedInstance();
    if (!mem.localUserData) mem.localUserData = std::make_shared<IMDataBaseLocalUserModelObject>();
    return mem.localUserData;
}

// Empty text stands for no current user, and the store methods then write nothing.
std::string uidText() {
    const auto uid = IMMemMgr::sharedInstance().uid.get();
    return uid ? std::to_string(*uid) : std::string();
}

}  // namespace

std::shared_ptr<IMDataBaseLocalUserProxy> IMMessageSettingProxy::getLocalUserProxy() {
    return IMPrivateDatabaseManageObject::create()->localUserProxy;
}

// Returns false without a user id or a table proxy. The callers change the record beforehand, so
// the new value still holds in memory.
bool IMMessageSettingProxy::store(const char* column, bool flag) {
    const std::string uid = uidText();
    auto proxy = getLocalUserProxy();
    if (uid.empty() || !proxy) return false;
    return proxy->update_localuser(uid, {column}, fd::Value::array({flag}));
}

bool IMMessageSettingProxy::storeText(const char* column, const std::string& text) {
    const std::string uid = uidText();
    auto proxy = getLocalUserProxy();
    if (uid.empty() || !proxy) return false;
    return proxy->update_localuser(uid, {column}, fd::Value::array({text}));
}

bool IMMessageSettingProxy::audioSwitchChanged(bool on) {
    localUser()->isopensound = on;
    return store("isopensound", on);
}

bool IMMessageSettingProxy::vibrateSwitchChanged(bool on) {
    localUser()->isopenvibrate = on;
    return store("isopenvibrate", on);
}

bool IMMessageSettingProxy::donotRemindSwitchChanged(bool on) {
    auto user = localUser();
    user->setDonotDisturbtimeState(on);
    // The column holds text, not a flag, so the record's own text is stored after the setter has
    // run; a missing one is stored as empty.
    return storeText("donotdisturbtime", user->donotdisturbtime.value_or(""));
}

bool IMMessageSettingProxy::callerTrackOnChanged(bool on) {
    auto user = localUser();
    // The flag belongs to the selected industry, but the record's whole reserve1 text is written.
    user->setVisterSoundFlagWithIndustryId(on, IMMemMgr::sharedInstance().userSelectedIndustryId);
    return storeText("reserve1", user->reserve1.value_or(""));
}

// The stored value means "off", so it is negated. A missing key counts as on, which makes the
// assistant on by default.
bool IMMessageSettingProxy::checkOfficeAssistantState() {
    const auto stored = IMPrivateDatabaseManageObject::create()->keyValueProxy->stringForKey(std::string(kOfficeAssistantKey));
    return !(stored && ValueReading::textBoolValue(*stored));
}

// Writes the inverse that checkOfficeAssistantState expects: switching off stores "1", which reads
// as true and is negated to off. The value comes before the key in this call.
void IMMessageSettingProxy::officeAssistantChanged(bool on) {
    IMPrivateDatabaseManageObject::create()->keyValueProxy->setValueForKey(std::string(on ? "0" : "1"),
                                                                           std::string(kOfficeAssistantKey));
}
