#pragma once

#include <string>
#include <vector>

// The recent resume searches in user defaults ("JobSearchHistoryList"): newest first, no
// duplicates, the newest three kept.
class JobSearchHistoryManager {
public:
    static constexpr const char* kDefaultsKey = "JobSearchHistoryList";
    static constexpr size_t kMaxCount = 3;

    static std::vector<std::string> searchHistory();
    // A usable text becomes the newest entry (moved to the front when it was there already).
    static void insertSearchText(const std::string& text);
    // A text object that is not empty, "(null)" or "null" in any letter case.
    static bool isUsableText(const std::string& text);
};
