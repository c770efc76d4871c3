#pragma once

#include <string>
#include <vector>

// The user-defaults marks of unseen news ("MarkDic": "IsRemindMark", "IsSystemMark",
// "IsTessTeamMark", "IsChatMark"; "1" unseen news, "0" opened since).
class MarkDic {
public:
    static constexpr const char* kKey = "MarkDic";
    // Stores all four as "1" when the dictionary is missing.
    static void createIfMissing();
    // Sets one entry (nothing when the dictionary is missing) and synchronizes.
    static void set(const std::string& entry, const std::string& value);
    // The integer reading of an entry (0 when missing).
    static int value(const std::string& entry);
};

// List dates: "HH:mm" for a time of today, "MM-dd" otherwise. `time` in seconds, or in
// milliseconds when its whole part has 11 digits or more.
std::string messageListDate(double time);
// The seconds of a list's time, read as messageListDate reads it.
double messageSeconds(double time);
// The pieces of a text between every occurrence of the separator (one piece without any).
std::vector<std::string> splitText(const std::string& text, const std::string& separator);
// The localized text of a key (the key itself when missing).
std::string messageText(const char* key);
