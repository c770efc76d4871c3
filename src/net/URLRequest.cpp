/*
 * Finds fields by scanning one list and comparing names without regard to case, so a field keeps
 * the place and spelling it was first given while later calls change only its value.
 */
#include "net/URLRequest.h"

#include <strings.h>

void HTTPHeaderFields::setValue(const std::string& value, const std::string& field) {
    for (auto& entry : fields_) {
        if (strcasecmp(entry.first.c_str(), field.c_str()) == 0) {
            entry.second = value;
            return;
        }
    }
    fields_.emplace_back(field, value);
}

void HTTPHeaderFields::addValue(const std::string& value, const std::string& field) {
    for (auto& entry : fields_) {
        if (strcasecmp(entry.first.c_str(), field.c_str()) == 0) {
            entry.second += "," + value;
            return;
        }
    }
    fields_.emplace_back(field, value);
}

void HTTPHeaderFields::remove(const std::string& field) {
    // setValue and addValue both look for the name before they append, so at most one entry
    // matches; an absent name changes nothing.
    std::erase_if(fields_, [&](const auto& entry) { return strcasecmp(entry.first.c_str(), field.c_str()) == 0; });
}

std::optional<std::string> HTTPHeaderFields::value(const std::string& field) const {
    for (const auto& entry : fields_)
        if (strcasecmp(entry.first.c_str(), field.c_str()) == 0) return entry.second;
    return std::nullopt;
}
