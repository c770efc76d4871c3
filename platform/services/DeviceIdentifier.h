#pragma once

#include <string>

namespace fd {

// A text that stays the same for this device: made once at random and kept in the user
// defaults. Stands in for the platform's shared device identifier.
class DeviceIdentifier {
public:
    static constexpr const char* kDefaultsKey = "fd.deviceIdentifier";

    static std::string value();
};

}  // namespace fd
