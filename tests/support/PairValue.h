#pragma once

#include <string>
#include <utility>
#include <vector>

// The value of the first pair named KEY (a query, a form or a notice's fields), or ABSENT.
inline std::string pairValue(const std::vector<std::pair<std::string, std::string>>& pairs, const std::string& key,
                             const std::string& absent = "") {
    for (const auto& [k, v] : pairs)
        if (k == key) return v;
    return absent;
}
