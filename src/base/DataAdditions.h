#pragma once

#include <string>
#include <string_view>

// Helpers on blocks of bytes.
class DataAdditions {
public:
    // 32 upper-case hex digits of the bytes' MD5 (also for no bytes).
    static std::string to_md5(std::string_view bytes);
};
