#pragma once

#include "foundation/Value.h"

#include <cstdint>
#include <optional>
#include <string>

// The normal form's checks of one row's value and its content-change report.
namespace formCheck {

// Why the row's value is refused (`prompt` for a missing value), or none when it passes.
std::optional<std::string> failureOf(int64_t type, const std::optional<std::string>& value, const std::string& prompt);

// The codes of the changed items joined by "|" (0 people, 1 education, 2 experience,
// 3 place, 4 contact person, 5 phone), compared with the draft the form opened with.
std::string changeCodes(const fd::Value& sent, const fd::Value& draft);

}  // namespace formCheck
