#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The edit screen's check of one row's value by its type: the message to show, or nothing when
// the value passes. Empty values (not usable text) get the row's prompt; lengths count UTF-16
// units; the patterns are matched without regard to letter case.
std::optional<std::string> jobEditCheckMessage(int64_t type, const std::optional<std::string>& value);
