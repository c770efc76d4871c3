#pragma once

#include <string>

// The app's own version (the part of the app shell's version manager that usage reports and
// the login need).
class IMVersionManager {
public:
    static IMVersionManager& shareInstance();
    // The bundle's short version, else its build version.
    std::string nativeVersion();

private:
    IMVersionManager() = default;
};
