#pragma once

#include <optional>
#include <string>

// Whether a record's text is there and not empty.
inline bool filled(const std::optional<std::string>& text) { return text && !text->empty(); }
