#pragma once

#include <nlohmann/json_fwd.hpp>

namespace fd {

// The name of fd::Value without the JSON library's full header, for headers that only pass
// values around; code that builds or reads values includes "foundation/Value.h".
using Value = nlohmann::ordered_json;

}  // namespace fd
