#pragma once

#include <cstdint>
#include <string>

// The "key" of the recruiting requests: the lower-case MD5 of the user id in decimal followed
// by a salt. The salt is a setting (the built-in word unless set); neither it nor a key is
// ever logged.
class RecruitRequestKey {
public:
    static constexpr const char* kDefaultSalt = "TSL_RJ7Q2K";

    static void setSalt(std::string salt);
    static std::string salt();
    static std::string forUser(int64_t uid);
    // The key of a user id and salt, for the peers that check it.
    static std::string make(int64_t uid, const std::string& salt);
};
