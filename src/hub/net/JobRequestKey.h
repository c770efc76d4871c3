#pragma once

#include <cstdint>
#include <string>

// The "key" the recruiting requests carry: the lower-case MD5 hex of the user id ("%lld")
// followed by a word the server shares with the app. The word is a setting; it and the key
// stay out of the log.
class JobRequestKey {
public:
    static constexpr const char* kDefaultWord = "TJ_ZP_2015";

    static std::string forUser(int64_t uid);
    // The key of the logged-in user.
    static std::string current();

    static void setWord(std::string word);
    static std::string word();
};
