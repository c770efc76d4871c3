#pragma once

#include <optional>
#include <string>

// The logged-in user's own key-value table. Nothing is read or written when no user file opens.
std::optional<std::string> storedUserValue(const std::string& key);
void storeUserValue(const std::string& key, const std::string& value);
