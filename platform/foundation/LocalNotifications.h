#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace fd {

struct LocalNotification {
    uint64_t id = 0;          // given by schedule()
    double fireDate = 0;      // seconds since 1970
    std::string timeZone;     // empty: the device's
    std::string alertBody;
    std::string alertAction;
    std::string soundName;    // LocalNotifications::kDefaultSoundName for the default sound
    int64_t badgeNumber = 0;
    unsigned repeatInterval = 0;  // calendar unit it repeats by, 0 for none (kept, not acted on)
    Value userInfo = Value::object();
};

// The local-notification service. Nothing is shown here: notifications are kept with their fire
// dates; one counts as scheduled until fd::clock() reaches its fire date, then as delivered.
class LocalNotifications {
public:
    enum Type : unsigned { None = 0, Badge = 1, Sound = 2, Alert = 4 };
    static constexpr const char* kDefaultSoundName = "default";

    static LocalNotifications& shared();

    // Returns the id the notification is known by.
    uint64_t schedule(LocalNotification notification);
    // False when no scheduled notification has that id.
    bool cancel(uint64_t id);
    void cancelAll();
    // Not yet due, in fire-date order (then scheduling order).
    std::vector<LocalNotification> scheduled();
    // Due ones, in the order they fell due.
    std::vector<LocalNotification> delivered();

    // What the app asked the user to allow; the user's answer is settable (yes by default).
    void registerForNotifications(unsigned types);
    unsigned registeredTypes();
    void setUserAllows(bool allows);
    // Types the app may use now: the registered ones when the user allows, else None.
    unsigned allowedTypes();

    int64_t applicationBadgeNumber();
    void setApplicationBadgeNumber(int64_t number);

    // Forgets everything (tests).
    void clear();

private:
    LocalNotifications() = default;
    void moveDueLocked();

    std::mutex mutex_;
    uint64_t nextId_ = 1;
    std::vector<LocalNotification> scheduled_;
    std::vector<LocalNotification> delivered_;
    unsigned registeredTypes_ = None;
    bool userAllows_ = true;
    int64_t badgeNumber_ = 0;
};

}  // namespace fd
