#pragma once

#include "foundation/ValueFwd.h"

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace fd {

// fd::Value (ValueFwd.h) keeps key insertion order and tells signed, unsigned, floating and
// boolean numbers apart.

// Parses JSON text; nullopt on malformed input (never throws).
std::optional<Value> parseJson(std::string_view text);

// Compact JSON text. Invalid UTF-8 in strings is replaced rather than thrown on.
std::string toJson(const Value& value);

// Indented JSON text, for files people may read.
std::string toPrettyJson(const Value& value, int indent = 2);

}  // namespace fd
