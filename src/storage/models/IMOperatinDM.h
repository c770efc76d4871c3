#pragma once

#include <cstdint>
#include <optional>
#include <string>

// One operation item of the operation managers (advertising window, launch advertisement).
struct IMOperatinDM {
    uint64_t advertisementType = 0;  // 5 = launch-screen advertisement
    std::optional<std::string> on, version, url, isclick, showtime, pic, picurl, interval, texttip;
};
