/*
 * Keeps the recent searches as one list in user defaults, holding no copy of its own, so each read
 * sees the latest stored state.
 */
#include "resumes/search/home/JobSearchHistoryManager.h"

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

#include <algorithm>
#include <cctype>

std::vector<std::string> JobSearchHistoryManager::get_SearchHistoryData() const {
    std::vector<std::string> out;
    auto stored = fd::UserDefaults::standard().arrayForKey(kDefaultsKey);
    if (!stored) return out;
    out.reserve(stored->size());
    // Entries that are not strings are skipped.
    for (const auto& entry : *stored)
        if (entry.is_string()) out.push_back(entry.get<std::string>());
    return out;
}

bool JobSearchHistoryManager::insert_Data(const std::string& text) {
    if (!isUsableText(text)) return false;
    // Only the new entry is written; the flush to disk follows on a worker thread.
    auto& defaults = fd::UserDefaults::standard();
    // With "a", "b", "c" stored, searching "c" again gives "c", "a", "b".
    defaults.moveToFront(kDefaultsKey, fd::Value(text));
    defaults.synchronize();
    return true;
}

bool JobSearchHistoryManager::isUsableText(const std::string& text) {
    if (text.empty() || text == "(null)") return false;
    std::string upper = text;
    // toupper needs a non-negative value, and bytes of Chinese text may be negative as plain char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL";
}
