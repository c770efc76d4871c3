#pragma once

#include <string>
#include <vector>

// The recent resume searches in user defaults ("JobSearchHistoryList", shared by every user of
// the device): newest first, no duplicates, as many as were searched.
class JobSearchHistoryManager {
public:
    static constexpr const char* kDefaultsKey = "JobSearchHistoryList";

    // A usable text becomes the newest entry (taken from wherever it stood), in the file when this
    // returns; anything else stores nothing and answers false.
    bool insert_Data(const std::string& text);
    // Every stored entry, in stored order.
    std::vector<std::string> get_SearchHistoryData() const;

    // A text object that is not empty, "(null)" or "null" in any letter case.
    static bool isUsableText(const std::string& text);
};
