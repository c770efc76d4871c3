#pragma once

#include <optional>
#include <string>

// Base of every table's row object. A text column that may be unset (nil) is an OptString.
using OptString = std::optional<std::string>;

class IMDataBaseModelObject {
public:
    virtual ~IMDataBaseModelObject() = default;
};
