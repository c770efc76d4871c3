#pragma once

#include "foundation/Value.h"

#include <optional>
#include <string>

// The office assistant's reminder: one local notification that invites the user back the next
// day (at 09:00 when the app is left at night), told apart from others by its source mark.
class IMLocalNotificationManager {
public:
    static constexpr const char* kSourceKey = "imLNSourceKey";
    static constexpr const char* kSourceValue = "imLNSource_Tessel";
    static constexpr const char* kSwitchOffKey = "Im_Office_Assistant_SwitchOff";

    // Schedules one reminder; nothing without a text (a reminder that says nothing helps no one).
    // False when nothing was scheduled.
    bool addLocalNotificationIntervalUserinfo(const std::optional<std::string>& text, unsigned interval,
                                              const fd::Value& userInfo);
    void clearLocalNotification();
    bool hasLocalNotification();
    // True unless the office assistant is switched off in the per-user settings.
    bool checkOfficeAssistantState();
    // The fire date for a reminder scheduled at `now` (seconds since 1970, device time zone).
    static double fireDateFrom(double now);
};
