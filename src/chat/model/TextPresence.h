#pragma once

#include <optional>
#include <string>

// A text counts as present when it is not empty, not "NULL" in any letter case and not "(null)".
inline bool isPresentText(const std::optional<std::string>& text) {
    if (!text || text->empty() || *text == "(null)") return false;
    std::string upper = *text;
    for (auto& ch : upper) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
    return upper != "NULL";
}
