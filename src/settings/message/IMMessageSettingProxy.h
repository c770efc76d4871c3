#pragma once

#include <memory>
#include <string>

class IMDataBaseLocalUserProxy;

// Stores the message switches: sound, vibration, do-not-disturb and the preferred-visitor bit
// in the logged-in user's localuser row (the in-memory record first), the office assistant in
// the per-user key-value table. Each change answers whether the store succeeded.
class IMMessageSettingProxy {
public:
    static constexpr const char* kOfficeAssistantKey = "Im_Office_Assistant_SwitchOff";

    bool audioSwitchChanged(bool on);
    bool vibrateSwitchChanged(bool on);
    bool donotRemindSwitchChanged(bool on);
    bool callerTrackOnChanged(bool on);
    bool checkOfficeAssistantState();
    void officeAssistantChanged(bool on);
    std::shared_ptr<IMDataBaseLocalUserProxy> getLocalUserProxy();

private:
    bool store(const char* column, bool flag);
    bool storeText(const char* column, const std::string& text);
};
