#pragma once

#include <string>

// The least of the version manager that usage reports need: the app's own version.
class IMVersionManager {
public:
    static IMVersionManager& shareInstance();
    // The bundle's short version, else its build version.
    std::string nativeVersion();

private:
    IMVersionManager() = default;
};
