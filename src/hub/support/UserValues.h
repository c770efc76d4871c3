#pragma once

#include <memory>
#include <optional>
#include <string>

class IMPrivateDatabaseManageObject;

// The logged-in user's own key-value table. Nothing is read or written when no user file opens.
std::optional<std::string> storedUserValue(const std::string& key);
void storeUserValue(const std::string& key, const std::string& value);

// While one lives, the values its thread reads and writes go through one manager of the user's
// file, opened once, instead of one opened for each (a manager for another user is not used).
// Scoped to one run of work on one thread.
class UserValuesHeld {
public:
    UserValuesHeld();
    ~UserValuesHeld();
    UserValuesHeld(const UserValuesHeld&) = delete;
    UserValuesHeld& operator=(const UserValuesHeld&) = delete;

private:
    std::shared_ptr<IMPrivateDatabaseManageObject> previous_;
};
