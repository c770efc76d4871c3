/*
 * Reads and writes the recent searches, applying the same text check and limit in both directions.
 * Inserting starts from the checked list that searchHistory returns, so entries that fail the
 * check drop out of the store at the next insert.
 */
#include "recruiting/search/home/JobSearchHistoryManager.h"

#include "foundation/UserDefaults.h"
#include "foundation/Value.h"

#include <algorithm>
#include <cctype>

std::vector<std::string> JobSearchHistoryManager::searchHistory() {
    std::vector<std::string> out;
    auto stored = fd::UserDefaults::standard().arrayForKey(kDefaultsKey);
    if (!stored) return out;
    // The stored array is not taken as given: entries of another type or with unusable text are
    // skipped and don't count towards the limit.
    for (const auto& entry : *stored)
        if (entry.is_string() && isUsableText(entry.get<std::string>()) && out.size() < kMaxCount)
            out.push_back(entry.get<std::string>());
    return out;
}

void JobSearchHistoryManager::insertSearchText(const std::string& text) {
    if (!isUsableText(text)) return;
    auto list = searchHistory();
    // Taking out an equal text first keeps the list free of duplicates. With a, b, c stored,
    // inserting b gives b, a, c, while inserting d gives d, a, b and c falls off the end.
    list.erase(std::remove(list.begin(), list.end(), text), list.end());
    list.insert(list.begin(), text);
    if (list.size() > kMaxCount) list.resize(kMaxCount);
    fd::Value stored = fd::Value::array();
    for (const auto& entry : list) stored.push_back(entry);
    fd::UserDefaults::standard().setObject(kDefaultsKey, std::move(stored));
}

bool JobSearchHistoryManager::isUsableText(const std::string& text) {
    if (text.empty() || text == "(null)") return false;
    std::string upper = text;
    // The unsigned char parameter matters for Chinese text: std::toupper is undefined for negative
    // values, which UTF-8 bytes can be as plain char.
    std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
    return upper != "NULL";
}
