/*
 * Reads wire bytes as text; because the cut at a zero byte comes before the UTF-8 check, bytes
 * after it cannot invalidate the result.
 */
#include "connection/models/IMBaseModels.h"

#include "foundation/Text.h"

std::optional<std::string> wireText(std::string_view bytes) {
    auto zero = bytes.find('\0');
    if (zero != std::string_view::npos) bytes = bytes.substr(0, zero);
    if (!fd::isValidUtf8(bytes)) return std::nullopt;
    return std::string(bytes);
}

std::string wireTextOrEmpty(std::string_view bytes) { return wireText(bytes).value_or(std::string()); }
