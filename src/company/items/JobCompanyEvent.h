#pragma once

#include <string>

// Usage events of the company screens that carry the membership flag: "name-isvip".
struct JobCompanyEvent {
    // The name followed by "-" and the membership's isvip as a whole number (0 without one).
    static std::string nameWithVip(const std::string& name);
    // Records the suffixed event without fields.
    static void log(const std::string& name);
};
