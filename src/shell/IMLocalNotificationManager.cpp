/*
 * Schedules the app's local reminder at a civil hour, finds and clears it, and reads the switch
 * that governs the office assistant. Each reminder carries a source tag in its userInfo, by which
 * the search and the first pass of clearing know it. The switch is read from the private database
 * of the logged-in user.
 */
#include "shell/IMLocalNotificationManager.h"

#include "base/ValueReading.h"
#include "foundation/Bundle.h"
#include "foundation/Clock.h"
#include "foundation/LocalNotifications.h"
#include "foundation/Log.h"
#include "storage/managers/IMPrivateDatabaseManageObject.h"
#include "storage/memory/IMMemMgr.h"
#include "storage/tables/misc/IMDBKeyValueProxy.h"

#include <cmath>
#include <ctime>

double IMLocalNotificationManager::fireDateFrom(double now) {
    const std::time_t seconds = std::time_t(std::floor(now));
    std::tm local{};
    localtime_r(&seconds, &local);
    FD_LOG("%d", local.tm_hour);
    // By day the reminder comes 24 hours later: at 14:30 it is set for 14:30 tomorrow.
    double fire = now + 86400;
    if (local.tm_hour >= 22 || local.tm_hour < 9) {
        std::tm nine = local;
        nine.tm_hour = 9;
        nine.tm_min = 0;
        nine.tm_sec = 0;
        // At 23:10 the next 09:00 is tomorrow's, at 03:00 it is today's. mktime carries a day past
        // the month's end into the next month.
        if (local.tm_hour >= 22)
            nine.tm_mday += 1;
        // Lets mktime work out whether summer time applies at 09:00, which may differ from now.
        nine.tm_isdst = -1;
        fire = double(std::mktime(&nine));
    }
    FD_LOG("fireDate = %.0f", fire);
    return fire;
}

bool IMLocalNotificationManager::addLocalNotificationIntervalUserinfo(const std::optional<std::string>& text,
                                                                     unsigned interval, const fd::Value& userInfo) {
    if (!text || text->empty())
        return false;
    fd::LocalNotification note;
    note.fireDate = fireDateFrom(fd::clock().now());
    note.repeatInterval = interval;
    note.soundName = fd::LocalNotifications::kDefaultSoundName;
    note.alertBody = *text;
    note.alertAction = fd::Bundle::main().localizedString("", "");
    note.badgeNumber = 1;
    note.userInfo = fd::Value::object();
    note.userInfo[kSourceKey] = kSourceValue;
    // The caller's entries are copied after the tag, so they must not use kSourceKey, or
    // hasLocalNotification would not find the reminder.
    if (userInfo.is_object())
        for (const auto& [key, value] : userInfo.items())
            note.userInfo[key] = value;
    fd::LocalNotifications::shared().schedule(std::move(note));
    return true;
}

void IMLocalNotificationManager::clearLocalNotification() {
    // Ours first, then every other of the app's.
    auto& center = fd::LocalNotifications::shared();
    for (const auto& note : center.scheduled())
        if (note.userInfo.is_object() && note.userInfo.value(kSourceKey, "") == kSourceValue)
            center.cancel(note.id);
    center.cancelAll();
}

bool IMLocalNotificationManager::hasLocalNotification() {
    for (const auto& note : fd::LocalNotifications::shared().scheduled())
        if (note.userInfo.is_object() && note.userInfo.value(kSourceKey, "") == kSourceValue)
            return true;
    return false;
}

// The stored value means "off", so the result is its opposite. With no user, database or stored
// value the assistant counts as on.
bool IMLocalNotificationManager::checkOfficeAssistantState() {
    if (!IMMemMgr::sharedInstance().uid.get())
        return true;
    auto db = IMPrivateDatabaseManageObject::create();
    if (!db || !db->keyValueProxy)
        return true;
    auto value = db->keyValueProxy->stringForKey(std::string(kSwitchOffKey));
    return !(value && ValueReading::textBoolValue(*value));
}
